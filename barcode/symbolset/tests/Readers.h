#pragma once

#include <QByteArray>
#include <QString>

#include <string>
#include <string_view>

// Reading barcode files back with two independent readers, Debian's zbarimg and ZXingReader.
namespace symbolset::test {

// The barcode picture at bmpPath with a white margin of 20 pixels all round (the library writes
// no quiet zone) and scaled up three times, as a camera sees a printed label; written as a PNG
// beside it. Empty when the picture cannot be read.
QString ReadablePicture(const QString& bmpPath);

// What zbarimg reads from a picture with all its linear decoders on; empty when nothing.
QByteArray ReadWithZbar(const QString& picture);

// What ZXingReader reads from a picture; empty when nothing.
QByteArray ReadWithZxing(const QString& picture);

// Code 39 full-ASCII pairs turned back into bytes by the published table, as a reader in
// full-ASCII mode would; the readers report the pairs as they are.
std::string DecodeFullAscii(std::string_view pairs);

} // namespace symbolset::test
