#include "extlib/imgbridge/Convert.h"

#include "extlib/imgbridge/Decode.h"
#include "extlib/imgbridge/Encode.h"
#include "extlib/imgbridge/PictureFormat.h"
#include "extlib/imgbridge/SourceFile.h"

#include <QFile>

namespace imgbridge {
namespace {

// The quality of the JPEG files that a rewrite produces.
constexpr int kRewriteQuality = 90;

imgprc::ImageFormat FormatOfName(const std::string& path) {
    const QString name = imgprc::ExtractName(QFile::decodeName(path.c_str()));
    if (!name.contains(u'.'))
        return imgprc::FormatNoMatch;
    return imgprc::ExtToImageFormat(imgprc::ExtractExt(name));
}

// Reads and decodes source completely before anything is written, so source and destination
// may be one file. The source's bytes live until the picture, which may lie in them, is written.
bool Convert(const std::string& sourcePath, const std::string& destination, int declaredType,
             const std::function<imgprc::ImageFormat(imgprc::ImageFormat)>& chooseOutput, int option) {
    Scratch source;
    if (!ReadSource(sourcePath, zz::picture::kMaxFileBytes, source))
        return false;
    const std::string_view bytes(reinterpret_cast<const char*>(source.data()), source.size());
    const imgprc::ImageFormat format = RecogniseFormat(bytes, declaredType);
    const imgprc::ImageFormat output = chooseOutput(format);
    if (!CanWrite(output))
        return false;
    std::optional<Picture> picture = DecodePicture(bytes, format, output);
    if (!picture)
        return false;
    return WritePicture(*picture, output, option, destination);
}

} // namespace

bool ConvertPicture(const std::string& source, const std::string& destination, int sourceType,
                    int destinationType, int option) {
    if (destinationType < 0 || destinationType > 255)
        return false;
    const auto output = static_cast<imgprc::ImageFormat>(destinationType);
    return Convert(
        source, destination, sourceType, [output](imgprc::ImageFormat) { return output; }, option);
}

bool RewritePicture(const std::string& source, const std::string& destination) {
    // A destination named .jpg (in any letter case) has the JPEG type already.
    const imgprc::ImageFormat named = FormatOfName(destination);
    return Convert(
        source, destination, FormatOfName(source),
        [named](imgprc::ImageFormat format) {
            return format == imgprc::FormatJpg ? imgprc::FormatJpg : named;
        },
        kRewriteQuality);
}

} // namespace imgbridge
