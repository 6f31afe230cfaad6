#pragma once

#include <QString>

// Every choice that shapes a print sheet, and the two files that hold them: the setting file
// "printsheet_system.ini" (written by the settings window, read at start and by every run)
// and the size file "printsheet_picsizedef.ini" (the photo sizes of the three presets, only
// read). Lengths are millimetres.
namespace printsheet {

struct setting {
    QString srcPath;   // folder of the source photos, ending in "/"
    QString destPath;  // folder that receives the sheets
    QString srcExt;    // "BMP" or "JPG" as the type list shows it, compared ignoring case
    QString destExt;   // sheet type, the same form
    int quality = 0;   // JPEG quality of the sheets, 0 to 100
    int sizeIndex = 0; // 0 "默认", 1 "一寸照", 2 "二寸照" (from the size file), 3 "自定义"
    int dpi = 0;
    double photoWidth = 0;
    double photoHeight = 0;
    int rowArrange = 0;    // 1 row by row, 0 column by column
    int textEachPhoto = 0; // 1 a caption under every photo, 0 only at the end of a column
    int autoLrSpacing = 0; // 1 the gap between columns is computed
    int autoTbSpacing = 0; // 1 the gap between rows is computed
    int drawLines = 0;
    int rows = 0;
    int cols = 0;
    int copies = 0; // copies of each photo
    double pageWidth = 0;
    double pageHeight = 0;
    double lrMargin = 0;
    double tbMargin = 0;
    double lrSpacing = 0;
    double tbSpacing = 0;
    double textHeight = 0;
    int fromDb = 0;    // the main window works in database mode
    int addHeader = 0; // a workbook gets the field names mv1, mv2, ... ("加表头")

    bool operator==(const setting&) const = default;
};

// The setting file in the start folder.
QString SettingFilePath();

// Loads the setting file into s and returns 1 when it cannot be opened for reading and
// writing (missing, or not writable), else 0. The first four lines are the texts, read whole
// and trimmed; the 22 numbers follow as free-form values (blanks and line ends between them
// do not matter). A value that does not parse leaves that member and every later one as they
// were. When the file is not opened the texts become empty, the numbers stay, and the user
// is told "无法打开文件！！"; a file that cannot be read once open is told as "读取INI文件失败!".
int ReadSetting(setting& s, const QString& path = SettingFilePath());

// Why s cannot be saved in the setting file of one value a line: a folder whose name holds a
// line break. "" when it can.
QString FolderWarning(const setting& s);

// Writes s as the 26 lines of the setting file (the file is replaced whole, never half
// written). Returns 1, leaving the file as it was, when it cannot be written: a file that is
// read-only (no write permission for anyone, or not openable for writing), a folder that takes
// no new file, or a text with a line break, which would not read back.
int WriteSetting(setting s, const QString& path = SettingFilePath());

// The file's bytes for s: one value a line, CR LF, a blank after every value but those of
// lines 14, 15, 16, 25 and 26; numbers in the C locale, doubles with 6 significant digits.
QByteArray SettingFileText(const setting& s);

// The photo size of preset index (0 "default", 1 "one", 2 "two") as the size file of the
// start folder gives it, with the built-in texts "1" and "2", "3" and "4", "5" and "6" for
// what is missing.
struct PicSize {
    QString width;
    QString height;
};
PicSize ReadPicSize(int index);

} // namespace printsheet
