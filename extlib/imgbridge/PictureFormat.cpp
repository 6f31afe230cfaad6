/*
 * Recognises a picture's format by its leading bytes and names the Magick coder for each format.
 * The signatures are tried in table order, then the looser PCX test, and TGA is taken only when
 * the caller declared it.
 */
#include "extlib/imgbridge/PictureFormat.h"

#include <array>

namespace imgbridge {
namespace {

bool StartsWith(std::string_view bytes, std::string_view signature) {
    return bytes.substr(0, signature.size()) == signature;
}

// PCX: manufacturer byte 10, a known version, RLE or no encoding, and a plane depth of 1, 2, 4
// or 8 bits; one byte of magic alone would claim too many files.
bool LooksLikePcx(std::string_view bytes) {
    if (bytes.size() < 128 || static_cast<unsigned char>(bytes[0]) != 0x0A)
        return false;
    const auto version = static_cast<unsigned char>(bytes[1]);
    const auto encoding = static_cast<unsigned char>(bytes[2]);
    const auto bits = static_cast<unsigned char>(bytes[3]);
    // Version 1 is excluded, so versions 0 and 2 to 5 pass: a header starting 0A 05 01 08 passes,
    // and one starting 0A 01 01 08 fails.
    return version <= 5 && version != 1 && encoding <= 1 &&
           (bits == 1 || bits == 2 || bits == 4 || bits == 8);
}

} // namespace

imgprc::ImageFormat RecogniseFormat(std::string_view bytes, int declaredType) {
    using namespace std::string_view_literals;
    struct Signature {
        std::string_view bytes;
        imgprc::ImageFormat format;
    };
    // The sv literals keep embedded NUL bytes such as the one in "II*\0", which a plain C string
    // would cut short.
    static constexpr std::array<Signature, 8> signatures{{
        {"BM"sv, imgprc::FormatBmp},
        {"GIF87a"sv, imgprc::FormatGif},
        {"GIF89a"sv, imgprc::FormatGif},
        {"\xFF\xD8\xFF"sv, imgprc::FormatJpg},
        {"\x89PNG\r\n\x1A\n"sv, imgprc::FormatPng},
        {"II*\0"sv, imgprc::FormatTif},
        {"MM\0*"sv, imgprc::FormatTif},
        {"\x59\xA6\x6A\x95"sv, imgprc::FormatRas},
    }};
    for (const Signature& signature : signatures)
        if (StartsWith(bytes, signature.bytes))
            return signature.format;
    if (LooksLikePcx(bytes))
        return imgprc::FormatPcx;
    // This check comes after every signature and the PCX test, so a file matching any of those is
    // never taken as TGA.
    if (declaredType == imgprc::FormatTga && bytes.size() >= 18)
        return imgprc::FormatTga;
    return imgprc::FormatUnknown;
}

std::string CoderName(imgprc::ImageFormat format) {
    switch (format) {
    case imgprc::FormatBmp:
        return "BMP";
    case imgprc::FormatGif:
        return "GIF";
    case imgprc::FormatJpg:
        return "JPEG";
    case imgprc::FormatPng:
        return "PNG";
    case imgprc::FormatTif:
        return "TIFF";
    case imgprc::FormatTga:
        return "TGA";
    case imgprc::FormatPcx:
        return "PCX";
    case imgprc::FormatRas:
        return "SUN";
    // Any other code gives an empty name, which CanWrite treats as not writable.
    default:
        return {};
    }
}

} // namespace imgbridge
