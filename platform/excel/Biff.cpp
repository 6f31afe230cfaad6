#include "platform/excel/Biff.h"

#include "platform/excel/BiffRecords.h"
#include "platform/excel/Cfb.h"
#include "platform/excel/Reasons.h"
#include "platform/text/Exception.h"

#include <QByteArrayView>
#include <QHash>
#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace zz::excel {

namespace {

using namespace format;

std::uint16_t Le16(QByteArrayView bytes, qsizetype at) {
    return qFromLittleEndian<std::uint16_t>(bytes.data() + at);
}
std::uint32_t Le32(QByteArrayView bytes, qsizetype at) {
    return qFromLittleEndian<std::uint32_t>(bytes.data() + at);
}
double LeDouble(QByteArrayView bytes, qsizetype at) {
    const quint64 bits = qFromLittleEndian<quint64>(bytes.data() + at);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// An RK number: a 30-bit integer or the high 30 bits of a double, perhaps times 100.
double RkValue(std::uint32_t rk) {
    double value;
    if (rk & 2) {
        value = double(std::int32_t(rk) >> 2);
    } else {
        const quint64 bits = quint64(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&value, &bits, sizeof value);
    }
    return rk & 1 ? value / 100 : value;
}

// The record sequence of the workbook stream from a position.
class Records {
public:
    Records(const QByteArray& stream, qsizetype at) : stream_(stream), at_(at) {}

    // Moves to the next record; false at the end of the stream.
    bool Next() {
        if (at_ < 0 || at_ + 4 > stream_.size())
            return false;
        type_ = Le16(stream_, at_);
        const qsizetype size = Le16(stream_, at_ + 2);
        if (at_ + 4 + size > stream_.size())
            Damaged(QStringLiteral("记录"));
        data_ = QByteArrayView(stream_).sliced(at_ + 4, size);
        at_ += 4 + size;
        return true;
    }
    std::uint16_t Type() const { return type_; }
    QByteArrayView Data() const { return data_; }

    // The data of the current record followed by that of the CONTINUE records after it.
    std::vector<QByteArrayView> WithContinues() {
        std::vector<QByteArrayView> pieces{data_};
        while (at_ + 4 <= stream_.size() && Le16(stream_, at_) == kContinue && Next())
            pieces.push_back(data_);
        return pieces;
    }

private:
    const QByteArray& stream_;
    qsizetype at_;
    std::uint16_t type_ = 0;
    QByteArrayView data_;
};

// Reads data that runs on through CONTINUE records. Characters of a string that cross into
// the next record are preceded there by a byte that says how the rest are stored.
class ContinuedData {
public:
    explicit ContinuedData(std::vector<QByteArrayView> pieces) : pieces_(std::move(pieces)) {}

    bool AtEnd() {
        SkipEmpty();
        return piece_ >= pieces_.size();
    }
    std::uint8_t U8() {
        char byte;
        Read(&byte, 1);
        return std::uint8_t(byte);
    }
    std::uint16_t U16() {
        char bytes[2];
        Read(bytes, 2);
        return qFromLittleEndian<std::uint16_t>(bytes);
    }
    std::uint32_t U32() {
        char bytes[4];
        Read(bytes, 4);
        return qFromLittleEndian<std::uint32_t>(bytes);
    }
    void Skip(qint64 count) { Read(nullptr, count); }

    // count characters, stored in two bytes each when wide.
    QString Chars(int count, bool wide) {
        QString text;
        text.reserve(std::min<qsizetype>(count, Remaining()));
        while (text.size() < count) {
            if (piece_ < pieces_.size() && at_ == pieces_[piece_].size()) {
                ++piece_;
                at_ = 0;
                wide = U8() & 1;
            }
            if (piece_ >= pieces_.size())
                Damaged(QStringLiteral("文本"));
            const QByteArrayView piece = pieces_[piece_];
            const qsizetype width = wide ? 2 : 1;
            const qsizetype here = std::min<qsizetype>(count - text.size(), (piece.size() - at_) / width);
            if (here == 0) // half a wide character left in the record
                Damaged(QStringLiteral("文本"));
            for (qsizetype i = 0; i < here; ++i, at_ += width)
                text += QChar(wide ? char16_t(Le16(piece, at_)) : char16_t(std::uint8_t(piece[at_])));
        }
        return text;
    }

    // A text with a 16-bit character count and its flags, then any formatting runs and
    // phonetic data (XLUnicodeRichExtendedString; without them, XLUnicodeString).
    QString RichText() {
        const int count = U16();
        const std::uint8_t flags = U8();
        const int runs = flags & 0x08 ? U16() : 0;
        const std::uint32_t extra = flags & 0x04 ? U32() : 0;
        QString text = Chars(count, flags & 0x01);
        Skip(qint64(runs) * 4 + extra);
        return text;
    }

private:
    void SkipEmpty() {
        while (piece_ < pieces_.size() && at_ == pieces_[piece_].size()) {
            ++piece_;
            at_ = 0;
        }
    }
    qsizetype Remaining() const {
        qsizetype total = 0;
        for (size_t i = piece_; i < pieces_.size(); ++i)
            total += pieces_[i].size();
        return total - at_;
    }
    void Read(char* out, qint64 count) {
        while (count > 0) {
            SkipEmpty();
            if (piece_ >= pieces_.size())
                Damaged(QStringLiteral("文本"));
            const qsizetype here = std::min<qint64>(count, pieces_[piece_].size() - at_);
            if (out != nullptr) {
                std::memcpy(out, pieces_[piece_].data() + at_, size_t(here));
                out += here;
            }
            at_ += here;
            count -= here;
        }
    }

    std::vector<QByteArrayView> pieces_;
    size_t piece_ = 0;
    qsizetype at_ = 0;
};

QString PlainText(QByteArrayView data) {
    return ContinuedData({data}).RichText();
}

// A text with an 8-bit character count (ShortXLUnicodeString), at data[at...].
QString ShortText(QByteArrayView data, qsizetype at) {
    if (at + 2 > data.size())
        Damaged(QStringLiteral("工作表名称"));
    const int count = std::uint8_t(data[at]);
    return ContinuedData({data.sliced(at + 2)}).Chars(count, data[at + 1] & 1);
}

struct SheetEntry {
    QString name;
    std::uint32_t position;
};

struct Globals {
    bool from1904 = false;
    std::vector<QString> strings;
    std::vector<int> xfFormats;   // the number format of each cell format
    QHash<int, QString> formats;  // the codes the workbook stores
    QHash<int, bool> dateFormats; // classified once per format
    std::vector<SheetEntry> sheets;

    bool IsDate(int xf) {
        if (xf < 0 || size_t(xf) >= xfFormats.size())
            return false;
        const int format = xfFormats[size_t(xf)];
        const auto known = dateFormats.constFind(format);
        if (known != dateFormats.constEnd())
            return *known;
        return dateFormats[format] = IsDateFormat(format, formats.value(format));
    }
};

void ReadSharedStrings(Records& records, Globals& globals) {
    ContinuedData data(records.WithContinues());
    data.Skip(4); // the count of uses
    const std::uint32_t unique = data.U32();
    // The count may be wrong; the strings end where the records end.
    for (std::uint32_t i = 0; i < unique && !data.AtEnd(); ++i)
        globals.strings.push_back(data.RichText());
}

Globals ReadGlobals(const QByteArray& stream) {
    Records records(stream, 0);
    if (stream.size() < 8 || Le16(stream, 0) != kBof || !records.Next() || records.Data().size() < 4)
        throw Exception(NotAWorkbookReason());
    if (Le16(records.Data(), 0) != kBiff8 || Le16(records.Data(), 2) != kGlobals)
        throw Exception(OlderFormatReason());
    Globals globals;
    while (records.Next() && records.Type() != kEof) {
        const QByteArrayView data = records.Data();
        switch (records.Type()) {
        case kFilePass:
            throw Exception(PasswordReason());
        case kDateMode:
            globals.from1904 = data.size() >= 2 && Le16(data, 0) != 0;
            break;
        case kXf:
            if (data.size() < 4)
                Damaged(QStringLiteral("单元格格式"));
            globals.xfFormats.push_back(Le16(data, 2));
            break;
        case kFormat:
            if (data.size() < 2)
                Damaged(QStringLiteral("数字格式"));
            globals.formats.insert(Le16(data, 0), PlainText(data.sliced(2)));
            break;
        case kBoundSheet:
            if (data.size() < 6)
                Damaged(QStringLiteral("工作表目录项"));
            if (std::uint8_t(data[5]) == 0) // worksheets; charts and macro sheets have no cells
                globals.sheets.push_back({ShortText(data, 6), Le32(data, 0)});
            break;
        case kSst:
            ReadSharedStrings(records, globals);
            break;
        default:
            break;
        }
    }
    return globals;
}

class SheetReader {
public:
    SheetReader(Globals& globals, Sheet& sheet) : globals_(globals), sheet_(sheet) {}

    void Read(const QByteArray& stream, std::uint32_t position) {
        Records records(stream, qsizetype(position));
        if (!records.Next() || records.Type() != kBof)
            Damaged(QStringLiteral("工作表“%1”的开头").arg(sheet_.name));
        // Charts drawn on the sheet nest their own BOF...EOF inside it.
        int depth = 1;
        while (depth > 0) {
            if (!records.Next())
                Damaged(QStringLiteral("工作表“%1”的结尾").arg(sheet_.name));
            if (records.Type() == kBof)
                ++depth;
            else if (records.Type() == kEof)
                --depth;
            else if (depth == 1)
                ReadRecord(records);
        }
        Finish();
    }

private:
    void ReadRecord(Records& records) {
        const QByteArrayView data = records.Data();
        const std::uint16_t type = records.Type();
        if (type == kString) {
            if (pendingString_ >= 0)
                sheet_.cells[size_t(pendingString_)].cell =
                    TextCell(ContinuedData(records.WithContinues()).RichText());
            pendingString_ = -1;
            return;
        }
        const bool isCell = type == kFormula || type == kMulRk || type == kMulBlank || type == kRString ||
                            type == kLabelSst || type == kBlank || type == kNumber || type == kLabel ||
                            type == kBoolErr || type == kRk;
        if (!isCell)
            return;
        pendingString_ = -1;
        if (data.size() < 6)
            Damaged(QStringLiteral("单元格"));
        const int row = Le16(data, 0) + 1;
        const int column = Le16(data, 2) + 1;
        const int xf = Le16(data, 4);
        switch (type) {
        case kLabelSst: {
            Need(data, 10);
            const std::uint32_t index = Le32(data, 6);
            Place(row, column, index < globals_.strings.size() ? TextCell(globals_.strings[index]) : Cell());
            break;
        }
        case kLabel:
        case kRString:
            Place(row, column, TextCell(PlainText(data.sliced(6))));
            break;
        case kNumber:
            Need(data, 14);
            Place(row, column, NumberCell(LeDouble(data, 6), xf));
            break;
        case kRk:
            Need(data, 10);
            Place(row, column, NumberCell(RkValue(Le32(data, 6)), xf));
            break;
        case kMulRk:
        case kMulBlank: {
            // The first column, one entry per cell, the last column.
            const qsizetype entry = type == kMulRk ? 6 : 2;
            Need(data, 6);
            const qsizetype count = (data.size() - 6) / entry;
            if (Le16(data, data.size() - 2) + 1 - column + 1 != count)
                Damaged(QStringLiteral("一行单元格"));
            for (qsizetype i = 0; i < count; ++i) {
                const qsizetype at = 4 + i * entry;
                Place(row, column + int(i),
                      type == kMulRk ? NumberCell(RkValue(Le32(data, at + 2)), Le16(data, at)) : Cell());
            }
            break;
        }
        case kBoolErr:
            Need(data, 8);
            Place(row, column, data[7] != 0 ? Cell() : BooleanCell(data[6] != 0));
            break;
        case kFormula:
            ReadFormula(row, column, xf, data);
            break;
        default: // kBlank: a formatted empty cell, part of the used range
            Place(row, column, Cell());
            break;
        }
    }

    // The result stored with a formula: a number, or in the last two bytes 0xFFFF and a kind
    // in the first: a text (in the STRING record that follows), a boolean, an error, or "".
    void ReadFormula(int row, int column, int xf, QByteArrayView data) {
        Need(data, 14);
        if (Le16(data, 12) != 0xFFFF) {
            Place(row, column, NumberCell(LeDouble(data, 6), xf));
            return;
        }
        switch (std::uint8_t(data[6])) {
        case 0:
            Place(row, column, Cell());
            if (InRange(row, column))
                pendingString_ = qsizetype(sheet_.cells.size()) - 1;
            break;
        case 1:
            Place(row, column, BooleanCell(data[8] != 0));
            break;
        default: // an error value, or an empty text
            Place(row, column, Cell());
            break;
        }
    }

    static void Need(QByteArrayView data, qsizetype size) {
        if (data.size() < size)
            Damaged(QStringLiteral("单元格"));
    }

    static bool InRange(int row, int column) { return row <= kMaxRows && column <= kMaxColumns; }

    static Cell TextCell(const QString& text) {
        return {text.isEmpty() ? CellKind::Empty : CellKind::Text, text};
    }

    static Cell BooleanCell(bool value) {
        return {CellKind::Boolean, value ? QStringLiteral("True") : QStringLiteral("False"),
                value ? 1.0 : 0.0};
    }

    Cell NumberCell(double value, int xf) {
        if (globals_.IsDate(xf)) {
            const QString date = DateCellText(value, globals_.from1904);
            if (!date.isNull())
                return {CellKind::Date, date, value};
        }
        return {CellKind::Number, NumberText(value), value};
    }

    // Cells beyond the last column of the format are not part of any sheet Excel shows.
    void Place(int row, int column, Cell cell) {
        if (!InRange(row, column))
            return;
        sheet_.rows = std::max(sheet_.rows, row);
        sheet_.columns = std::max(sheet_.columns, column);
        sheet_.cells.push_back({row, column, std::move(cell)});
    }

    // Cells in order of place; where two records name one place, the later one holds.
    void Finish() {
        std::vector<PlacedCell>& cells = sheet_.cells;
        std::stable_sort(cells.begin(), cells.end(), [](const PlacedCell& a, const PlacedCell& b) {
            return a.row != b.row ? a.row < b.row : a.column < b.column;
        });
        std::vector<PlacedCell> kept;
        for (size_t i = 0; i < cells.size(); ++i) {
            const bool last = i + 1 == cells.size() || cells[i + 1].row != cells[i].row ||
                              cells[i + 1].column != cells[i].column;
            if (last && cells[i].cell.kind != CellKind::Empty)
                kept.push_back(std::move(cells[i]));
        }
        cells = std::move(kept);
    }

    Globals& globals_;
    Sheet& sheet_;
    qsizetype pendingString_ = -1;
};

// The first section of a format code with quoted text, escaped characters, fills, spacing and
// bracketed colours, conditions and locales taken out; [h], [m] and [s] (elapsed time) kept.
QString FormatTokens(const QString& code) {
    QString tokens;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (c == u';')
            break;
        if (c == u'"') {
            const qsizetype end = code.indexOf(u'"', i + 1);
            i = end < 0 ? code.size() : end;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            ++i;
        } else if (c == u'[') {
            const qsizetype end = code.indexOf(u']', i + 1);
            const QString inside = code.mid(i + 1, end < 0 ? -1 : end - i - 1).toLower();
            if (!inside.isEmpty() && inside.count(inside[0]) == inside.size() &&
                QStringLiteral("hms").contains(inside[0]))
                tokens += inside;
            i = end < 0 ? code.size() : end;
        } else {
            tokens += c.toLower();
        }
    }
    return tokens;
}

} // namespace

bool IsDateFormat(int index, const QString& code) {
    if (code.isNull()) {
        // Built-in formats: dates and times, with those of the Chinese edition (27-36, 50-58).
        return (index >= 14 && index <= 22) || (index >= 27 && index <= 36) || (index >= 45 && index <= 47) ||
               (index >= 50 && index <= 58);
    }
    const QString tokens = FormatTokens(code);
    return std::any_of(tokens.begin(), tokens.end(),
                       [](QChar c) { return c == u'y' || c == u'm' || c == u'd' || c == u'h' || c == u's'; });
}

std::vector<Sheet> ParseWorkbook(const QByteArray& file) {
    const CompoundFile container(file);
    const std::optional<QByteArray> stream = container.Stream(QStringLiteral("Workbook"));
    if (!stream) {
        if (container.Stream(QStringLiteral("Book")))
            throw Exception(OlderFormatReason());
        throw Exception(NotAWorkbookReason());
    }
    Globals globals = ReadGlobals(*stream);
    std::vector<Sheet> sheets;
    for (const SheetEntry& entry : globals.sheets) {
        Sheet sheet;
        sheet.name = entry.name;
        SheetReader(globals, sheet).Read(*stream, entry.position);
        sheets.push_back(std::move(sheet));
    }
    if (sheets.empty())
        throw Exception(NoWorksheetReason());
    return sheets;
}

} // namespace zz::excel
