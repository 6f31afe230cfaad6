#include "platform/excel/Workbook.h"

#include "platform/text/Exception.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QTime>

#include <freexl.h>

#include <cstdio>

namespace zz::excel {
namespace {

QString ErrorText(int code) {
    switch (code) {
    case FREEXL_FILE_NOT_FOUND:
        return QStringLiteral("the file cannot be opened");
    case FREEXL_INSUFFICIENT_MEMORY:
        return QStringLiteral("not enough memory");
    case FREEXL_INVALID_CFBF_HEADER:
    case FREEXL_CFBF_INVALID_SIGNATURE:
        return QStringLiteral("it is not an Excel 97-2003 workbook");
    default:
        return QStringLiteral("the workbook is damaged or truncated (FreeXL error %1)").arg(code);
    }
}

[[noreturn]] void Fail(const QString& path, const QString& what) {
    throw Exception(QStringLiteral("Cannot read the workbook \"%1\": %2").arg(path, what));
}

// FreeXL gives dates as "YYYY-MM-DD", times as "HH:MM:SS"; the variant conversion gave the
// system's short date and long time.
QString DateText(const QString& iso) {
    const QDate date = QDate::fromString(iso.left(10), QStringLiteral("yyyy-MM-dd"));
    return date.isValid() ? date.toString(QStringLiteral("yyyy/M/d")) : iso;
}

QString TimeText(const QString& iso) {
    const QTime time = QTime::fromString(iso, QStringLiteral("HH:mm:ss"));
    return time.isValid() ? time.toString(QStringLiteral("H:mm:ss")) : iso;
}

Cell CellOf(const FreeXL_CellValue& value) {
    const bool hasText = value.type == FREEXL_CELL_TEXT || value.type == FREEXL_CELL_SST_TEXT ||
                         value.type == FREEXL_CELL_DATE || value.type == FREEXL_CELL_DATETIME ||
                         value.type == FREEXL_CELL_TIME;
    const QString text =
        hasText && value.value.text_value ? QString::fromUtf8(value.value.text_value) : QString();
    switch (value.type) {
    case FREEXL_CELL_INT:
        return {CellKind::Number, QString::number(value.value.int_value), double(value.value.int_value)};
    case FREEXL_CELL_DOUBLE:
        return {CellKind::Number, NumberText(value.value.double_value), value.value.double_value};
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
        return {text.isEmpty() ? CellKind::Empty : CellKind::Text, text};
    case FREEXL_CELL_DATE:
        return {CellKind::Date, DateText(text)};
    case FREEXL_CELL_DATETIME:
        return {CellKind::Date, DateText(text) + u' ' + TimeText(text.mid(11))};
    case FREEXL_CELL_TIME:
        return {CellKind::Date, TimeText(text)};
    default:
        return {};
    }
}

} // namespace

QString NumberText(double value) {
    if (value == 0) // no "-0"
        return QStringLiteral("0");
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.15G", value);
    return QString::fromLatin1(buffer);
}

Workbook::Workbook(const QString& path) : path_(path) {
    if (!QFileInfo(path).isFile())
        Fail(path, QStringLiteral("the file does not exist"));
    const void* handle = nullptr;
    const int rc = freexl_open(QFile::encodeName(path).constData(), &handle);
    if (rc != FREEXL_OK) {
        if (handle)
            freexl_close(handle);
        Fail(path, ErrorText(rc));
    }
    handle_ = handle;
    try {
        unsigned int info = 0;
        if (freexl_get_info(handle_, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK &&
            info == FREEXL_BIFF_OBFUSCATED)
            Fail(path, QStringLiteral("it is protected by a password"));
        unsigned int sheets = 0;
        if (freexl_get_info(handle_, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0)
            Fail(path, QStringLiteral("it holds no worksheet"));
        for (unsigned int i = 0; i < sheets && i <= 0xFFFF; ++i) {
            const char* name = nullptr;
            if (freexl_get_worksheet_name(handle_, static_cast<unsigned short>(i), &name) != FREEXL_OK ||
                !name)
                Fail(path, QStringLiteral("a sheet name cannot be read"));
            sheetNames_ << QString::fromUtf8(name);
        }
        selectSheet(0);
    } catch (...) {
        freexl_close(handle_);
        throw;
    }
}

Workbook::~Workbook() {
    freexl_close(handle_);
}

void Workbook::selectSheet(int index) {
    if (index < 0 || index >= sheetNames_.size())
        Fail(path_, QStringLiteral("there is no sheet %1").arg(index + 1));
    unsigned int rows = 0;
    unsigned short columns = 0;
    const int selected = freexl_select_active_worksheet(handle_, static_cast<unsigned short>(index));
    if (selected != FREEXL_OK || freexl_worksheet_dimensions(handle_, &rows, &columns) != FREEXL_OK)
        Fail(path_, ErrorText(selected));
    selected_ = index;
    rows_ = static_cast<int>(std::min<unsigned int>(rows, INT32_MAX));
    columns_ = columns;
}

Cell Workbook::cell(int row, int column) const {
    if (row < 1 || column < 1 || row > rows_ || column > columns_)
        return {};
    FreeXL_CellValue value;
    const int rc = freexl_get_cell_value(handle_, static_cast<unsigned int>(row - 1),
                                         static_cast<unsigned short>(column - 1), &value);
    if (rc != FREEXL_OK)
        Fail(path_, ErrorText(rc));
    return CellOf(value);
}

} // namespace zz::excel
