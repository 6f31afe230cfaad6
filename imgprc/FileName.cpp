/*
 * Splits picture paths into file name and extension, swaps an extension, and maps an extension to
 * the conversion library's type code by an upper-cased table lookup.
 */
#include "imgprc/FileName.h"

#include <array>

namespace imgprc {

QString ExtractName(const QString& path) {
    return path.mid(path.lastIndexOf(u'/') + 1);
}

QString ExtractExt(const QString& name) {
    return name.mid(name.lastIndexOf(u'.') + 1);
}

QString ChangeExt(const QString& path, const QString& suffix) {
    const qsizetype dot = path.lastIndexOf(u'.');
    // A dot before the last slash belongs to a folder, so the suffix is appended instead of
    // cutting the folder name.
    if (dot < 0 || dot < path.lastIndexOf(u'/'))
        return path + suffix;
    return path.left(dot) + suffix;
}

ImageFormat ExtToImageFormat(const QString& extension) {
    struct Entry {
        const char* text;
        ImageFormat code;
    };
    static constexpr std::array<Entry, 9> table{{
        {"CXIMAGE_FORMAT_UNKNOWN", FormatUnknown},
        {"BMP", FormatBmp},
        {"GIF", FormatGif},
        {"JPG", FormatJpg},
        {"PNG", FormatPng},
        {"TIF", FormatTif},
        {"TGA", FormatTga},
        {"PCX", FormatPcx},
        {"RAS", FormatRas},
    }};
    QString upper = extension;
    // Only ASCII a to z are raised; other letters stay as they are and match no entry.
    for (QChar& c : upper)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 'a' + 'A');
    for (const Entry& e : table)
        if (upper == QLatin1String(e.text))
            return e.code;
    return FormatNoMatch;
}

} // namespace imgprc
