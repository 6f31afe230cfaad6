/*
 * Keeps the setting file's layout in two tables of member pointers: texts for the four text lines
 * and numbers for the 22 numeric lines, so reading and writing walk the members in the same order.
 * ReadSetting cuts the text lines off at '\n' and hands the remainder to a C-locale stream.
 * SettingFileText writes the same order back with the blank pattern of BlankAfter. WriteSetting
 * checks for line breaks and a read-only file before the atomic replace, and ReadPicSize looks up
 * the three presets in the size file.
 */
#include "tools/printsheet/Setting.h"

#include "platform/fs/Files.h"
#include "platform/fs/Folders.h"
#include "platform/text/Exception.h"
#include "platform/text/IniFile.h"
#include "platform/text/Text.h"
#include "platform/text/TextFile.h"
#include "platform/ui/Prompter.h"
#include "tools/printsheet/Warn.h"

#include <QFile>
#include <QFileInfo>
#include <array>
#include <locale>
#include <sstream>
#include <variant>

namespace printsheet {
namespace {

using Number = std::variant<int setting::*, double setting::*>;

// Lines 5 to 26 of the file, in order.
constexpr std::array<Number, 22> numbers = {
    &setting::quality,       &setting::sizeIndex,  &setting::dpi,           &setting::photoWidth,
    &setting::photoHeight,   &setting::rowArrange, &setting::textEachPhoto, &setting::autoLrSpacing,
    &setting::autoTbSpacing, &setting::drawLines,  &setting::rows,          &setting::cols,
    &setting::copies,        &setting::pageWidth,  &setting::pageHeight,    &setting::lrMargin,
    &setting::tbMargin,      &setting::lrSpacing,  &setting::tbSpacing,     &setting::textHeight,
    &setting::fromDb,        &setting::addHeader};

// File line of quality, the first number. SettingFileText counts from here so that BlankAfter
// receives file line numbers.
constexpr int firstNumberLine = 5;

constexpr bool BlankAfter(int line) {
    return line != 14 && line != 15 && line != 16 && line != 25 && line != 26;
}

const std::array<QString setting::*, 4> texts = {&setting::srcPath, &setting::destPath, &setting::srcExt,
                                                 &setting::destExt};

// Takes the numbers in order as formatted extraction does: blanks and line ends between them
// are skipped, and the first that does not parse ends the reading, leaving it and the rest.
void ReadNumbers(const std::string& rest, setting& s) {
    std::istringstream in(rest);
    // The C locale keeps the decimal point a '.' whatever the user's locale, matching the writer.
    in.imbue(std::locale::classic());
    for (const Number& member : numbers) {
        const bool taken = std::visit(
            [&](auto pointer) {
                // The value has the member's own type, so an int member extracts as an int and
                // stops before a decimal point, leaving the rest to the next extraction.
                std::remove_reference_t<decltype(s.*pointer)> value{};
                // On failure the member is not written, so it keeps what s held before.
                if (!(in >> value))
                    return false;
                s.*pointer = value;
                return true;
            },
            member);
        // The first failure ends the loop; every later member stays as it was.
        if (!taken)
            return;
    }
}

} // namespace

QString SettingFilePath() {
    return zz::fs::StartDir() + QStringLiteral("printsheet_system.ini");
}

int ReadSetting(setting& s, const QString& path) {
    int result = 0;
    try {
        // Opened for writing too, as the file always was: one that cannot be written counts as
        // missing, and so does one that is no regular file within the limit.
        QString text;
        // Only the opening failure is caught here. text stays empty, so the loop below clears all
        // four texts and ReadNumbers finds nothing, leaving the numbers.
        try {
            text = zz::text::ReadTextFile(path, QStringLiteral("设置文件"), QIODevice::ReadWrite);
        } catch (const zz::Exception&) {
            WarnIf(true, QStringLiteral("无法打开文件！！"));
            result = 1;
        }
        qsizetype start = 0;
        for (QString setting::*member : texts) {
            // Lines are cut at '\n' only; whatever precedes it, such as the " \r" SettingFileText
            // writes, stays in the slice that is trimmed.
            qsizetype end = text.indexOf(u'\n', start);
            // A last text line without a line end runs to the end of the text.
            if (end < 0)
                end = text.size();
            s.*member = zz::text::Trim(text.mid(start, end - start));
            // Clamped to the size, so a file with fewer than four lines gives empty texts for the
            // rest instead of reading past the end.
            start = std::min(end + 1, text.size());
        }
        ReadNumbers(text.mid(start).toStdString(), s);
    } catch (const std::exception&) {
        zz::ui::MessageBox(QStringLiteral("读取INI文件失败!"), QStringLiteral("File Error"),
                           zz::ui::Buttons::OkCancel);
    }
    // 1 only when the file could not be opened; a numeric line that fails to parse still gives 0.
    return result;
}

QByteArray SettingFileText(const setting& s) {
    QByteArray text;
    // Texts are encoded as GB18030, and each line ends with a blank before CR LF.
    for (QString setting::*member : texts)
        text += zz::text::EncodeGb18030(s.*member) + " \r\n";
    std::ostringstream out;
    out.imbue(std::locale::classic());
    int line = firstNumberLine;
    for (const Number& member : numbers) {
        std::visit([&](auto pointer) { out << s.*pointer; }, member);
        out << (BlankAfter(line++) ? " \r\n" : "\r\n");
    }
    return text + QByteArray::fromStdString(out.str());
}

namespace {

bool HasLineBreak(const QString& text) {
    return text.contains(u'\n') || text.contains(u'\r');
}

// The file's mode is honoured as the read-only attribute was: the replacing rename would not
// look at it, and the administrator may open any file.
bool IsReadOnly(const QString& path) {
    const QFileInfo info(path);
    // A missing file is not read-only, so the first save can create it.
    if (!info.exists())
        return false;
    constexpr QFile::Permissions anyWrite = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    QFile file(path);
    // ExistingOnly keeps this test open from creating a file; the QFile closes it when it goes out
    // of scope.
    return !(info.permissions() & anyWrite) || !file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly);
}

} // namespace

QString FolderWarning(const setting& s) {
    // Only the two folders are checked here; WriteSetting also refuses a line break in the two
    // types.
    if (HasLineBreak(s.srcPath) || HasLineBreak(s.destPath))
        return QStringLiteral("路径中不能有换行符，请重新选择路径！！");
    return {};
}

int WriteSetting(setting s, const QString& path) {
    // A line break in any of the four texts would shift every later line on reading, so nothing is
    // written.
    for (QString setting::*member : texts)
        if (HasLineBreak(s.*member))
            return 1;
    if (IsReadOnly(path))
        return 1;
    return zz::fs::WriteFileAtomic(path, SettingFileText(s)) ? 0 : 1;
}

PicSize ReadPicSize(int index) {
    struct Preset {
        const char* section;
        const char* width;
        const char* height;
    };
    static constexpr std::array<Preset, 3> presets = {
        {{"default", "1", "2"}, {"one", "3", "4"}, {"two", "5", "6"}}};
    // at() throws std::out_of_range for any index outside 0 to 2, such as 3 for "自定义".
    const Preset& preset = presets.at(std::size_t(index));
    const QString file = zz::fs::StartDir() + QStringLiteral("printsheet_picsizedef.ini");
    const QString section = QString::fromLatin1(preset.section);
    // The values come back as text; turning them into numbers is left to the caller.
    return {zz::text::GetPrivateProfileString(section, QStringLiteral("width"),
                                              QString::fromLatin1(preset.width), file),
            zz::text::GetPrivateProfileString(section, QStringLiteral("height"),
                                              QString::fromLatin1(preset.height), file)};
}

} // namespace printsheet
