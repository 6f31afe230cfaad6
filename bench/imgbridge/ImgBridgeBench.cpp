// 200 photos of 600 x 800 from JPEG to a 24-bit BMP and back to JPEG at quality 90, three ways in
// one process: the conversion library's ImgToImg as the tools call it, Magick++ doing the same
// reads and writes directly, and libjpeg-turbo decoding and encoding with the BMP written and
// read by hand as the floor (4:4:4 like the library, each file read in one go), all on one
// thread. The ways run in turn, five rounds; the medians give the ratios, printed beside the
// peak memory each way adds.
#include "bench/support/Interleave.h"
#include "bench/support/Measure.h"
#include "bench/support/Photos.h"
#include "extlib/imgbridge/Binding.h"
#include "imgprc/FileName.h"
#include "platform/fs/ReplaceFile.h"

#include <Magick++.h>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <jpeglib.h>
#include <string>
#include <vector>

namespace {

constexpr int kPhotos = 200;
constexpr int kQuality = 90;

// Photo-like content: a smooth background and a few shapes, so the JPEGs have real detail.
QImage Photo(int i) {
    QImage photo = bench::Background({600, 800}, i, 80, 230, 160, 90);
    QPainter painter(&photo);
    painter.setBrush(QColor::fromHsv((i * 13) % 360, 200, 200));
    painter.drawEllipse(150, 150 + i % 50, 300, 380);
    painter.end();
    return photo;
}

// The photos as JPEGs of quality 90.
const QStringList& TestPhotos() {
    static const bench::PhotoFolder photos(kPhotos, Photo, "JPG", QStringLiteral("jpg"));
    static const QStringList jpegs = photos.Paths();
    return jpegs;
}

std::string Named(const QString& jpeg, const char* suffix) {
    return imgprc::ChangeExt(jpeg, suffix).toStdString();
}

bool ImgToImgRoundTrip() {
    static const imgbridge::Binding bridge({imgbridge::Entry::ImgToImg});
    bool done = true;
    for (const QString& jpeg : TestPhotos()) {
        const QString bmp = imgprc::ChangeExt(jpeg, "_lib.bmp");
        done = bridge.ImgToImg(jpeg, bmp, imgprc::FormatJpg, imgprc::FormatBmp, 0) &&
               bridge.ImgToImg(bmp, imgprc::ChangeExt(jpeg, "_lib.jpg"), imgprc::FormatBmp, imgprc::FormatJpg,
                               kQuality) &&
               done;
    }
    return done;
}

bool MagickRoundTrip() {
    try {
        for (const QString& jpeg : TestPhotos()) {
            Magick::Image photo(jpeg.toStdString());
            photo.write("BMP3:" + Named(jpeg, "_im.bmp")); // the plain 24-bit form the library writes
            Magick::Image bitmap(Named(jpeg, "_im.bmp"));
            bitmap.quality(kQuality);
            bitmap.write("JPEG:" + Named(jpeg, "_im.jpg"));
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// The whole file in one read, as the library reads its files.
std::vector<unsigned char> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::vector<unsigned char> bytes(static_cast<size_t>(std::max<std::streamoff>(in.tellg(), 0)));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

// The 54-byte header of a bottom-up 24-bit BMP of that size.
std::vector<unsigned char> BmpHeader(uint32_t width, uint32_t height, uint32_t lineBytes) {
    std::vector<unsigned char> header(54, 0);
    const auto put = [&header](size_t at, uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            header[at + i] = static_cast<unsigned char>(value >> (8 * i));
    };
    put(0, 0x4D42, 2);
    put(2, 54 + lineBytes * height, 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, width, 4);
    put(22, height, 4);
    put(26, 1, 2);
    put(28, 24, 2);
    return header;
}

// JPEG file to BMP file: decode straight into blue-green-red rows, stored bottom row first.
bool JpegToBmp(const std::string& jpeg, const std::string& bmp) {
    const std::vector<unsigned char> bytes = ReadBytes(jpeg);
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), bytes.size());
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_EXT_BGR;
    jpeg_start_decompress(&info);
    const uint32_t lineBytes = (info.output_width * 3 + 3) / 4 * 4;
    std::vector<unsigned char> file = BmpHeader(info.output_width, info.output_height, lineBytes);
    file.resize(54 + size_t{lineBytes} * info.output_height);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = file.data() + 54 + size_t{lineBytes} * (info.output_height - 1 - info.output_scanline);
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return zz::fs::ReplaceFileWith(bmp, file.data(), file.size());
}

// BMP file (as JpegToBmp writes it) to JPEG file.
bool BmpToJpeg(const std::string& bmp, const std::string& jpeg) {
    const std::vector<unsigned char> file = ReadBytes(bmp);
    const uint32_t width = file[18] | file[19] << 8 | file[20] << 16 | uint32_t{file[21]} << 24;
    const uint32_t height = file[22] | file[23] << 8 | file[24] << 16 | uint32_t{file[25]} << 24;
    const uint32_t lineBytes = (width * 3 + 3) / 4 * 4;
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    jpeg_mem_dest(&info, &out, &outSize);
    info.image_width = width;
    info.image_height = height;
    info.input_components = 3;
    info.in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, kQuality, TRUE);
    // Full-resolution colour (4:4:4), as the library writes it: libjpeg's default halves the
    // colour planes both ways.
    info.comp_info[0].h_samp_factor = 1;
    info.comp_info[0].v_samp_factor = 1;
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < height) {
        JSAMPROW row = const_cast<unsigned char*>(file.data()) + 54 +
                       size_t{lineBytes} * (height - 1 - info.next_scanline);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    const bool written = zz::fs::ReplaceFileWith(jpeg, out, outSize);
    std::free(out);
    return written;
}

bool LibjpegRoundTrip() {
    bool done = true;
    for (const QString& jpeg : TestPhotos())
        done = JpegToBmp(jpeg.toStdString(), Named(jpeg, "_tj.bmp")) &&
               BmpToJpeg(Named(jpeg, "_tj.bmp"), Named(jpeg, "_tj.jpg")) && done;
    return done;
}

struct Way {
    const char* name;
    bool (*roundTrip)();
};
const Way kWays[] = {
    {"ImgToImg", ImgToImgRoundTrip}, {"MagickXX", MagickRoundTrip}, {"LibjpegFloor", LibjpegRoundTrip}};

} // namespace

int main(int argc, char** argv) {
    const auto gui = bench::StartGui(argc, argv);
    Magick::InitializeMagick(*argv);
    // One thread for both ways: on a shared machine Magick's OpenMP threads wait on each other
    // and the figures would measure the machine's load, not the work.
    Magick::ResourceLimits::thread(1);
    TestPhotos();
    std::vector<bench::Side> sides;
    for (const Way& way : kWays)
        sides.push_back({way.name, [&way] {
                             bool done = false;
                             const double ms = bench::TimeMs([&] { done = way.roundTrip(); });
                             return done ? ms : -1;
                         }});
    const bench::SideTimes times = bench::Interleave(sides);
    std::printf(
        "\n%d photos, median of %d runs in turn: ImgToImg / Magick++ = %.2f, ImgToImg / libjpeg-turbo floor "
        "= %.2f, Magick++ / floor = %.2f\npeak memory added:",
        kPhotos, bench::kRounds, times.Ratio("ImgToImg", "MagickXX"), times.Ratio("ImgToImg", "LibjpegFloor"),
        times.Ratio("MagickXX", "LibjpegFloor"));
    for (const Way& way : kWays)
        std::printf(" %s %.1f MiB", way.name, bench::PeakExtraKiB([&way] { way.roundTrip(); }) / 1024.0);
    std::printf("\n");
    return 0;
}
