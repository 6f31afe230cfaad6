/*
 * Prepares a BMP symbol as a picture the command-line readers can decode, runs zbarimg or
 * ZXingReader on it and returns their standard output, and turns Code 39 full-ASCII pairs back
 * into bytes.
 */
#include "Readers.h"

#include <QImage>
#include <QPainter>
#include <QProcess>

namespace symbolset::test {

namespace {

// Gives empty output when the program has not finished within 60 seconds; otherwise it returns
// standard output whatever the exit code.
QByteArray Run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000))
        return {};
    return process.readAllStandardOutput();
}

} // namespace

QString ReadablePicture(const QString& bmpPath) {
    const QImage symbol(bmpPath);
    if (symbol.isNull())
        return {};
    constexpr int margin = 20;
    constexpr int scale = 3;
    // A 67 × 60 symbol becomes 107 × 100 and then 321 × 300; nearest-neighbour scaling keeps the
    // pixels pure black and white.
    QImage framed(symbol.width() + 2 * margin, symbol.height() + 2 * margin, QImage::Format_Grayscale8);
    framed.fill(Qt::white);
    QPainter(&framed).drawImage(margin, margin, symbol.convertToFormat(QImage::Format_Grayscale8));
    const QString picture = bmpPath + ".png";
    framed.scaled(framed.size() * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation).save(picture);
    return picture;
}

QByteArray ReadWithZbar(const QString& picture) {
    QByteArray data = Run("/usr/bin/zbarimg",
                          {"--nodbus", "-q", "--raw", "-Si25.enable", "-Scodabar.enable", "-Supca.enable",
                           "-Supce.enable", "-Sean2.enable", "-Sean5.enable", picture});
    // Only one trailing newline is dropped.
    if (data.endsWith('\n'))
        data.chop(1);
    return data;
}

QByteArray ReadWithZxing(const QString& picture) {
    return Run("/usr/bin/ZXingReader", {"-bytes", picture});
}

std::string DecodeFullAscii(std::string_view pairs) {
    // %A-%E, %F-%J, %K-%O, %P-%T, then %U, %V, %W.
    static constexpr std::string_view percent = "\x1b\x1c\x1d\x1e\x1f;<=>?[\\]^_{|}~\x7f";
    std::string text;
    for (size_t i = 0; i < pairs.size(); ++i) {
        const char c = pairs[i];
        // Characters other than the four shift marks, and a shift mark that ends the input, pass
        // through unchanged.
        if (std::string_view("$%/+").find(c) == std::string_view::npos || i + 1 == pairs.size()) {
            text += c;
            continue;
        }
        const char letter = pairs[++i];
        switch (c) {
        case '$':
            // $A gives byte 1, $B byte 2.
            text += static_cast<char>(letter - 'A' + 1);
            break;
        case '/':
            // /A gives '!' and /Z gives ':'.
            text += letter == 'Z' ? ':' : static_cast<char>(letter - 'A' + '!');
            break;
        case '+':
            // +H gives 'h'.
            text += static_cast<char>(letter - 'A' + 'a');
            break;
        default:
            // The other letters index the table from A, so %Q gives '|'.
            text += letter == 'U' ? '\0' : letter == 'V' ? '@' : letter == 'W' ? '`' : percent[letter - 'A'];
        }
    }
    return text;
}

} // namespace symbolset::test
