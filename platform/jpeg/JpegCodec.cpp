#include "platform/jpeg/JpegCodec.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <new>
// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>
// After jpeglib.h, whose types it uses.
#include <jerror.h>

namespace zz::jpeg {

// Where decoded rows go: into the caller's rows (top, stride) or, with a sink, through rows of
// libjpeg's own handed to the sink one by one.
struct RowTarget {
    unsigned char* top = nullptr;
    std::ptrdiff_t stride = 0;
    const RowSink* sink = nullptr;
};

namespace {

// Rows handed to libjpeg in one call: fewer calls, and room for the two rows that some of its
// upsamplers write at once (with one row they write into a spare row and copy).
constexpr JDIMENSION kRowsAtOnce = 16;

// The accurate integer transform, both ways. libjpeg-turbo's SIMD code makes it as fast as the
// "fast" integer one on the 600 x 800 photos the tools handle (measured: decoding 1.1 against
// 1.0 ms, encoding 0.95 against 0.97 ms at quality 80), and the fast one loses precision at high
// qualities; the floating-point one is slower still and no more faithful.
constexpr J_DCT_METHOD kTransform = JDCT_ISLOW;

// libjpeg's default error handler calls exit(); ours jumps back to the call that armed it, and
// its warnings fail the call as errors do.
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void JumpOnError(j_common_ptr info) {
    auto* manager = reinterpret_cast<ErrorManager*>(info->err);
    (*info->err->format_message)(info, manager->message);
    std::longjmp(manager->jump, 1);
}

void FailOnWarning(j_common_ptr info, int level) {
    if (level < 0)
        JumpOnError(info);
}

jpeg_error_mgr* Install(ErrorManager& manager) {
    jpeg_std_error(&manager.pub);
    manager.pub.error_exit = JumpOnError;
    manager.pub.emit_message = FailOnWarning;
    manager.message[0] = '\0';
    return &manager.pub;
}

J_COLOR_SPACE OutputSpace(ChannelOrder order) {
    return order == ChannelOrder::Rgb ? JCS_RGB : JCS_EXT_BGR;
}

ColourModel ModelOf(J_COLOR_SPACE space) {
    switch (space) {
    case JCS_GRAYSCALE:
        return ColourModel::Grey;
    case JCS_YCbCr:
        return ColourModel::YCbCr;
    case JCS_RGB:
        return ColourModel::Rgb;
    case JCS_CMYK:
        return ColourModel::Cmyk;
    case JCS_YCCK:
        return ColourModel::Ycck;
    default:
        return ColourModel::Other;
    }
}

// The functions that arm a jump hold no objects with destructors: a jump may leave them at any
// libjpeg call. What they fill lives in their callers' frames.

bool StartReading(jpeg_decompress_struct& info, ErrorManager& errors, std::string_view bytes,
                  bool keepMarkers) {
    if (setjmp(errors.jump))
        return false;
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()),
                 static_cast<unsigned long>(bytes.size()));
    if (keepMarkers) {
        jpeg_save_markers(&info, JPEG_COM, 0xFFFF);
        for (int code = JPEG_APP0 + 1; code <= JPEG_APP0 + 15; ++code)
            if (code != JPEG_APP0 + 14)
                jpeg_save_markers(&info, code, 0xFFFF);
    }
    return jpeg_read_header(&info, TRUE) == JPEG_HEADER_OK;
}

bool HoldsInk(const jpeg_decompress_struct& info) {
    return info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
}

// Ink as the common tools store it (Photoshop, Magick, scanners: Adobe's inverted form, 255 for
// no ink) to light, with the black taken in as every viewer does: each colour times black.
unsigned char Light(int ink, int black) {
    return static_cast<unsigned char>((ink * black + 127) / 255);
}

void InkToLight(const JSAMPLE* ink, unsigned width, unsigned char* out, ChannelOrder order) {
    const int red = order == ChannelOrder::Rgb ? 0 : 2;
    const int blue = 2 - red;
    for (unsigned x = 0; x < width; ++x, ink += 4, out += 3) {
        out[red] = Light(ink[0], ink[3]);
        out[1] = Light(ink[1], ink[3]);
        out[blue] = Light(ink[2], ink[3]);
    }
}

bool Decompress(jpeg_decompress_struct& info, ErrorManager& errors, const RowTarget& target,
                ChannelOrder order) {
    if (setjmp(errors.jump))
        return false;
    // libjpeg turns YCCK into CMYK, but neither into RGB: those rows come as ink and are turned
    // here, through rows of libjpeg's own that go with the decompressor.
    const bool ink = HoldsInk(info);
    info.out_color_space = ink ? JCS_CMYK : OutputSpace(order);
    info.dct_method = kTransform;
    jpeg_start_decompress(&info);
    const auto ownRows = [&info](JDIMENSION bytesPerRow) {
        return (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE, bytesPerRow,
                                         kRowsAtOnce);
    };
    JSAMPARRAY inkRows = ink ? ownRows(info.output_width * 4) : nullptr;
    JSAMPARRAY sinkRows = target.sink ? ownRows(info.output_width * 3) : nullptr;
    JSAMPROW rows[kRowsAtOnce];
    while (info.output_scanline < info.output_height) {
        const JDIMENSION first = info.output_scanline;
        const JDIMENSION count = std::min(kRowsAtOnce, info.output_height - first);
        const auto light = [&](JDIMENSION i) {
            return sinkRows ? sinkRows[i]
                            : target.top + target.stride * static_cast<std::ptrdiff_t>(first + i);
        };
        for (JDIMENSION i = 0; i < count; ++i)
            rows[i] = ink ? inkRows[i] : light(i);
        const JDIMENSION read = jpeg_read_scanlines(&info, rows, count);
        for (JDIMENSION i = 0; i < read; ++i) {
            if (ink)
                InkToLight(inkRows[i], info.output_width, light(i), order);
            if (sinkRows && !(*target.sink)(first + i, sinkRows[i])) {
                std::snprintf(errors.message, sizeof errors.message, "%s", "像素未能交给接收方");
                return false;
            }
        }
    }
    jpeg_finish_decompress(&info);
    return true;
}

// Encoded bytes go straight into the caller's string, whose memory a caller may keep from one
// picture to the next.
struct StringDestination {
    jpeg_destination_mgr pub;
    std::string* file;
};

constexpr size_t kFirstOutputBytes = 64 * 1024;

void GiveRoom(j_compress_ptr info, size_t used) {
    auto* destination = reinterpret_cast<StringDestination*>(info->dest);
    bool grown = true;
    try {
        destination->file->resize(std::max({used * 2, destination->file->capacity(), kFirstOutputBytes}));
    } catch (const std::bad_alloc&) {
        grown = false;
    }
    if (!grown)
        ERREXIT(info, JERR_OUT_OF_MEMORY);
    destination->pub.next_output_byte = reinterpret_cast<JOCTET*>(destination->file->data()) + used;
    destination->pub.free_in_buffer = destination->file->size() - used;
}

void StartOutput(j_compress_ptr info) {
    GiveRoom(info, 0);
}

boolean OutputBufferFull(j_compress_ptr info) {
    GiveRoom(info, reinterpret_cast<StringDestination*>(info->dest)->file->size());
    return TRUE;
}

void EndOutput(j_compress_ptr info) {
    auto* destination = reinterpret_cast<StringDestination*>(info->dest);
    destination->file->resize(destination->file->size() - destination->pub.free_in_buffer);
}

bool Compress(jpeg_compress_struct& info, ErrorManager& errors, StringDestination& destination,
              const Pixels& pixels, const JpegSettings& settings) {
    if (setjmp(errors.jump))
        return false;
    jpeg_create_compress(&info);
    destination.pub.init_destination = StartOutput;
    destination.pub.empty_output_buffer = OutputBufferFull;
    destination.pub.term_destination = EndOutput;
    info.dest = &destination.pub;
    info.image_width = pixels.width;
    info.image_height = pixels.height;
    info.input_components = 3;
    info.in_color_space = OutputSpace(pixels.order);
    jpeg_set_defaults(&info);
    if (settings.grey) {
        jpeg_set_colorspace(&info, JCS_GRAYSCALE);
    } else {
        for (int i = 0; i < 3; ++i) {
            info.comp_info[i].h_samp_factor = settings.sampling[i].h;
            info.comp_info[i].v_samp_factor = settings.sampling[i].v;
        }
    }
    jpeg_set_quality(&info, std::clamp(settings.quality, 1, 100), TRUE);
    info.dct_method = kTransform;
    info.optimize_coding = settings.optimiseCoding ? TRUE : FALSE;
    if (settings.density) {
        info.density_unit = static_cast<UINT8>(settings.density->unit);
        info.X_density = static_cast<UINT16>(settings.density->x);
        info.Y_density = static_cast<UINT16>(settings.density->y);
    }
    jpeg_start_compress(&info, TRUE);
    if (settings.markers != nullptr)
        for (const Marker& marker : *settings.markers)
            jpeg_write_marker(&info, marker.code, reinterpret_cast<const JOCTET*>(marker.data.data()),
                              static_cast<unsigned>(marker.data.size()));
    JSAMPROW rows[kRowsAtOnce];
    while (info.next_scanline < info.image_height) {
        const JDIMENSION count = std::min(kRowsAtOnce, info.image_height - info.next_scanline);
        for (JDIMENSION i = 0; i < count; ++i)
            rows[i] = const_cast<unsigned char*>(pixels.top) +
                      pixels.stride * static_cast<std::ptrdiff_t>(info.next_scanline + i);
        jpeg_write_scanlines(&info, rows, count);
    }
    jpeg_finish_compress(&info);
    return true;
}

void Describe(const jpeg_decompress_struct& info, JpegHeader& header) {
    header.width = info.image_width;
    header.height = info.image_height;
    header.model = ModelOf(info.jpeg_color_space);
    header.components = info.num_components;
    for (int i = 0; i < std::min(info.num_components, 3); ++i)
        header.sampling[i] = {info.comp_info[i].h_samp_factor, info.comp_info[i].v_samp_factor};
    if (info.saw_JFIF_marker)
        header.density = Density{info.density_unit, info.X_density, info.Y_density};
    for (jpeg_saved_marker_ptr marker = info.marker_list; marker != nullptr; marker = marker->next)
        header.markers.push_back(
            {marker->marker, std::string(reinterpret_cast<const char*>(marker->data), marker->data_length)});
}

} // namespace

struct JpegReader::State {
    std::string_view bytes;
    jpeg_decompress_struct info{};
    ErrorManager errors{};
    std::string error;
    bool started = false;
    bool headerRead = false;
    bool pixelsRead = false;
};

JpegReader::JpegReader(std::string_view bytes) : state_(std::make_unique<State>()) {
    state_->bytes = bytes;
    state_->info.err = Install(state_->errors);
}

JpegReader::~JpegReader() {
    jpeg_destroy_decompress(&state_->info);
}

bool JpegReader::ReadHeader(bool keepMarkers) {
    if (state_->started) {
        state_->error = "文件头只能读取一次";
        return false;
    }
    state_->started = true;
    if (!StartReading(state_->info, state_->errors, state_->bytes, keepMarkers)) {
        state_->error = state_->errors.message;
        return false;
    }
    Describe(state_->info, header_);
    state_->headerRead = true;
    return true;
}

bool JpegReader::ReadPixels(unsigned char* top, std::ptrdiff_t stride, ChannelOrder order) {
    return Decode({top, stride, nullptr}, order);
}

bool JpegReader::ReadRows(ChannelOrder order, const RowSink& sink) {
    return Decode({nullptr, 0, &sink}, order);
}

bool JpegReader::Decode(const RowTarget& target, ChannelOrder order) {
    if (!state_->headerRead || state_->pixelsRead) {
        state_->error = "像素只能在读取文件头之后读取一次";
        return false;
    }
    state_->pixelsRead = true;
    if (!Decompress(state_->info, state_->errors, target, order)) {
        state_->error = state_->errors.message;
        return false;
    }
    return true;
}

const std::string& JpegReader::Error() const {
    return state_->error;
}

bool EncodeJpeg(const Pixels& pixels, const JpegSettings& settings, std::string& file, std::string& error) {
    jpeg_compress_struct info{};
    ErrorManager errors{};
    info.err = Install(errors);
    StringDestination destination{{}, &file};
    file.clear();
    const bool encoded = Compress(info, errors, destination, pixels, settings);
    jpeg_destroy_compress(&info);
    if (!encoded) {
        file.clear();
        error = errors.message;
    }
    return encoded;
}

} // namespace zz::jpeg
