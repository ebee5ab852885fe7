// Picture decoding (PNG through libpng, JPEG through libjpeg) from memory,
// and encoding the back buffer as PNG or 24-bit BMP. Every file is
// untrusted: libpng/libjpeg errors jump back here and fail the decode, and
// sizes are checked before anything is allocated.
#include <bit>
#include <climits>
#include <cstdlib>
#include <new>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>

#include <jpeglib.h>
#include <png.h>

#include "kit/kit_internal.h"
#include "kit/os/os.h"

namespace kit {

// Pictures' pixels: large buffers are mapped by the OS door so that they
// may sit in huge pages.
void* allocate_pixel_memory(size_t bytes) { return os_allocate_pixel_memory(bytes); }

void free_pixel_memory(void* memory, size_t bytes) { os_free_pixel_memory(memory, bytes); }

namespace {

bool size_acceptable(uint64_t width, uint64_t height) {
    return width > 0 && height > 0 && width <= uint64_t(kMaxPictureSide) &&
           height <= uint64_t(kMaxPictureSide) && width * height <= uint64_t(kMaxPicturePixels);
}

// ---- PNG --------------------------------------------------------------------

struct PngSource {
    const uint8_t* data;
    size_t size;
    size_t pos;
};

void png_read_memory(png_structp png, png_bytep out, png_size_t count) {
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    if (count > source->size - source->pos) png_error(png, "truncated");
    std::memcpy(out, source->data + source->pos, count);
    source->pos += count;
}

void png_fail(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void png_quiet(png_structp, png_const_charp) {}

// Everything that lives across the setjmp sits here, behind a pointer that
// does not change after setjmp; it also keeps the reader between the steps
// of a decode.
struct PngDecode {
    png_structp png = nullptr;
    png_infop info = nullptr;
    PngSource source{};
    Pixels* out = nullptr;
    // png_read_row calls: one per row in each of the interlace passes (a
    // row of a later pass fills in the same row of the picture).
    uint64_t rows_read = 0, rows_total = 0;
};

void png_decode_failed(PngDecode& job) {
    png_destroy_read_struct(&job.png, &job.info, nullptr);
    *job.out = Pixels();
}

// Reads the header and sets the picture up; false when the file is refused.
bool start_png(PngDecode* job, const uint8_t* bytes, size_t size, Pixels& out) {
    job->source = PngSource{bytes, size, 0};
    job->out = &out;
    job->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, png_fail, png_quiet);
    if (!job->png) return false;
    job->info = png_create_info_struct(job->png);
    if (!job->info) {
        png_destroy_read_struct(&job->png, nullptr, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(job->png))) {
        png_decode_failed(*job);
        return false;
    }
    png_set_user_limits(job->png, kMaxPictureSide, kMaxPictureSide);
    png_set_read_fn(job->png, &job->source, png_read_memory);
    png_read_info(job->png, job->info);
    png_uint_32 width = png_get_image_width(job->png, job->info);
    png_uint_32 height = png_get_image_height(job->png, job->info);
    if (!size_acceptable(width, height)) png_error(job->png, "size");
    int colour_type = png_get_color_type(job->png, job->info);
    int depth = png_get_bit_depth(job->png, job->info);
    if (colour_type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(job->png);
    if (colour_type == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(job->png);
    if (png_get_valid(job->png, job->info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(job->png);
    if (depth == 16) png_set_strip_16(job->png);
    if (colour_type == PNG_COLOR_TYPE_GRAY || colour_type == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(job->png);
    // Bytes B, G, R, A in memory: 0xAARRGGBB as a little-endian word.
    static_assert(std::endian::native == std::endian::little, "pixels are little-endian words");
    png_set_bgr(job->png);
    png_set_filler(job->png, 0xFF, PNG_FILLER_AFTER);
    const int passes = png_set_interlace_handling(job->png);
    png_read_update_info(job->png, job->info);
    if (png_get_rowbytes(job->png, job->info) != size_t(width) * 4) png_error(job->png, "layout");

    out.width = int(width);
    out.height = int(height);
    out.data.resize(size_t(width) * height);
    job->rows_total = uint64_t(passes) * height;
    return true;
}

// Reads up to `rows` more rows, as png_read_image would; false once the
// decode has ended (done, or failed with the picture emptied).
bool continue_png(PngDecode* job, int rows) {
    if (!job->png) return false;
    if (setjmp(png_jmpbuf(job->png))) {
        png_decode_failed(*job);
        return false;
    }
    const uint32_t height = uint32_t(job->out->height);
    const size_t width = size_t(job->out->width);
    for (int i = 0; i < rows && job->rows_read < job->rows_total; ++i, ++job->rows_read) {
        const size_t y = job->rows_read % height;
        png_read_row(job->png, reinterpret_cast<png_bytep>(job->out->data.data() + y * width), nullptr);
    }
    if (job->rows_read < job->rows_total) return true;
    png_destroy_read_struct(&job->png, &job->info, nullptr);
    return false;
}

// ---- JPEG -------------------------------------------------------------------

// A hostile progressive file can hold a huge number of tiny scans, and a
// damaged one a flood of corrupt-data warnings; both are cut short.
constexpr int kMaxJpegScans = 256;
constexpr int kMaxJpegWarnings = 256;

struct JpegDecode {
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    jpeg_progress_mgr progress{};
    jmp_buf jump;
    int warnings = 0;
    bool created = false;
    std::vector<uint8_t> row;
};

void jpeg_fail(j_common_ptr info) {
    auto* job = reinterpret_cast<JpegDecode*>(info->client_data);
    longjmp(job->jump, 1);
}

void jpeg_message(j_common_ptr info, int level) {
    auto* job = reinterpret_cast<JpegDecode*>(info->client_data);
    if (level < 0 && ++job->warnings > kMaxJpegWarnings) longjmp(job->jump, 1);
}

void jpeg_progress(j_common_ptr info) {
    auto* job = reinterpret_cast<JpegDecode*>(info->client_data);
    if (job->info.input_scan_number > kMaxJpegScans) longjmp(job->jump, 1);
}

// One decoded row of red, green, blue bytes as opaque pixels. Kept out of
// line so the fuzz build can leave this per-pixel loop out of its coverage
// tracing (tests/fuzz/coverage_ignore.txt).
[[gnu::noinline]] void rgb_row_to_pixels(const uint8_t* rgb, uint32_t* dst, int width) {
    for (int x = 0; x < width; ++x, rgb += 3)
        dst[x] = 0xFF000000u | (uint32_t(rgb[0]) << 16) | (uint32_t(rgb[1]) << 8) | rgb[2];
}

bool decode_jpeg(const uint8_t* bytes, size_t size, Pixels& out) {
    auto job = std::make_unique<JpegDecode>();
    job->info.err = jpeg_std_error(&job->errors);
    job->errors.error_exit = jpeg_fail;
    job->errors.emit_message = jpeg_message;
    job->info.client_data = job.get();
    if (setjmp(job->jump)) {
        if (job->created) jpeg_destroy_decompress(&job->info);
        out = Pixels();
        return false;
    }
    jpeg_create_decompress(&job->info);
    job->created = true;
    job->progress.progress_monitor = jpeg_progress;
    job->info.progress = &job->progress;
    jpeg_mem_src(&job->info, const_cast<unsigned char*>(bytes), static_cast<unsigned long>(size));
    jpeg_read_header(&job->info, TRUE);
    if (!size_acceptable(job->info.image_width, job->info.image_height)) longjmp(job->jump, 1);
    job->info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&job->info);
    int width = int(job->info.output_width), height = int(job->info.output_height);
    if (job->info.output_components != 3 || !size_acceptable(width, height)) longjmp(job->jump, 1);
    out.width = width;
    out.height = height;
    out.data.resize(size_t(width) * height);
    job->row.resize(size_t(width) * 3);
    while (job->info.output_scanline < job->info.output_height) {
        size_t y = job->info.output_scanline;
        JSAMPROW row = job->row.data();
        if (jpeg_read_scanlines(&job->info, &row, 1) != 1) longjmp(job->jump, 1);
        rgb_row_to_pixels(job->row.data(), out.data.data() + y * width, width);
    }
    jpeg_finish_decompress(&job->info);
    jpeg_destroy_decompress(&job->info);
    return true;
}

// ---- PNG writing --------------------------------------------------------------

void png_write_memory(png_structp png, png_bytep data, png_size_t count) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + count);
}
void png_flush_none(png_structp) {}

struct PngEncode {
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::vector<uint8_t> row;
    std::vector<uint8_t> file;
};

}  // namespace

namespace {

uint32_t big_endian(const uint8_t* p, int bytes) {
    uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) value = (value << 8) | p[i];
    return value;
}

bool png_header_size(const uint8_t* bytes, size_t size, uint32_t* width, uint32_t* height) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (size < 24 || std::memcmp(bytes, kSignature, 8) != 0 || std::memcmp(bytes + 12, "IHDR", 4) != 0)
        return false;
    *width = big_endian(bytes + 16, 4);
    *height = big_endian(bytes + 20, 4);
    return true;
}

// Walks the JPEG markers up to the frame header (SOF0..SOF15 but DHT, JPG
// and DAC), which holds the size.
bool jpeg_header_size(const uint8_t* bytes, size_t size, uint32_t* width, uint32_t* height) {
    if (size < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8) return false;
    size_t pos = 2;
    while (pos + 4 <= size) {
        if (bytes[pos] != 0xFF) return false;
        uint8_t marker = bytes[pos + 1];
        if (marker == 0xFF) {  // fill byte
            ++pos;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {  // no length
            pos += 2;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) return false;  // no frame before the scan
        uint32_t length = big_endian(bytes + pos + 2, 2);
        if (length < 2) return false;
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
            if (length < 7 || pos + 9 > size) return false;
            *height = big_endian(bytes + pos + 5, 2);
            *width = big_endian(bytes + pos + 7, 2);
            return true;
        }
        pos += 2 + length;
    }
    return false;
}

}  // namespace

bool read_picture_size(const uint8_t* bytes, size_t size, int* width, int* height) {
    uint32_t w = 0, h = 0;
    if (!bytes || !(png_header_size(bytes, size, &w, &h) || jpeg_header_size(bytes, size, &w, &h))) return false;
    if (!size_acceptable(w, h)) return false;
    *width = int(w);
    *height = int(h);
    return true;
}

// A PNG goes row by row; a JPEG, a small share of the game's pictures, in
// one step.
struct PictureDecode {
    enum Stage { kRows, kJpeg, kDone, kFailed } stage = kFailed;
    PngDecode png;
    const uint8_t* bytes = nullptr;
    size_t size = 0;
    Pixels* out = nullptr;
};

void PictureDecodeDeleter::operator()(PictureDecode* decode) const {
    // A decode given up half way lets its reader go.
    if (decode && decode->png.png) png_destroy_read_struct(&decode->png.png, &decode->png.info, nullptr);
    delete decode;
}

PictureDecoder start_picture_decode(const uint8_t* bytes, size_t size, Pixels& out) {
    static const uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    PictureDecoder decode(new PictureDecode);
    decode->bytes = bytes;
    decode->size = size;
    decode->out = &out;
    if (size >= 8 && std::memcmp(bytes, kPngSignature, 8) == 0)
        decode->stage = start_png(&decode->png, bytes, size, out) ? PictureDecode::kRows : PictureDecode::kFailed;
    else if (size >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF)
        decode->stage = PictureDecode::kJpeg;
    return decode;
}

bool continue_picture_decode(PictureDecode& decode, int rows) {
    switch (decode.stage) {
    case PictureDecode::kRows:
        if (continue_png(&decode.png, rows)) return true;
        decode.stage = decode.png.rows_read == decode.png.rows_total ? PictureDecode::kDone : PictureDecode::kFailed;
        return false;
    case PictureDecode::kJpeg:
        decode.stage = decode_jpeg(decode.bytes, decode.size, *decode.out) ? PictureDecode::kDone : PictureDecode::kFailed;
        return false;
    default:
        return false;
    }
}

bool picture_decoded(const PictureDecode& decode) { return decode.stage == PictureDecode::kDone; }

bool decode_picture(const uint8_t* bytes, size_t size, Pixels& out) {
    PictureDecoder decode = start_picture_decode(bytes, size, out);
    while (continue_picture_decode(*decode, INT_MAX)) {
    }
    return picture_decoded(*decode);
}

std::vector<uint8_t> encode_png24(const uint32_t* pixels, int width, int height, int stride) {
    auto job = std::make_unique<PngEncode>();
    job->png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, png_fail, png_quiet);
    if (!job->png) return {};
    job->info = png_create_info_struct(job->png);
    if (!job->info) {
        png_destroy_write_struct(&job->png, nullptr);
        return {};
    }
    if (setjmp(png_jmpbuf(job->png))) {
        png_destroy_write_struct(&job->png, &job->info);
        return {};
    }
    png_set_write_fn(job->png, &job->file, png_write_memory, png_flush_none);
    png_set_IHDR(job->png, job->info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(job->png, job->info);
    job->row.resize(size_t(width) * 3);
    for (int y = 0; y < height; ++y) {
        const uint32_t* src = pixels + size_t(y) * stride;
        for (int x = 0; x < width; ++x) {
            job->row[x * 3] = uint8_t(src[x] >> 16);
            job->row[x * 3 + 1] = uint8_t(src[x] >> 8);
            job->row[x * 3 + 2] = uint8_t(src[x]);
        }
        png_write_row(job->png, job->row.data());
    }
    png_write_end(job->png, job->info);
    png_destroy_write_struct(&job->png, &job->info);
    return std::move(job->file);
}

std::vector<uint8_t> encode_bmp24(const uint32_t* pixels, int width, int height, int stride) {
    const uint32_t row_bytes = (uint32_t(width) * 3 + 3) & ~3u;
    const uint32_t image_bytes = row_bytes * uint32_t(height);
    std::vector<uint8_t> file(54 + image_bytes, 0);
    auto put16 = [&](size_t at, uint32_t v) { file[at] = uint8_t(v); file[at + 1] = uint8_t(v >> 8); };
    auto put32 = [&](size_t at, uint32_t v) { put16(at, v & 0xFFFF); put16(at + 2, v >> 16); };
    file[0] = 'B';
    file[1] = 'M';
    put32(2, uint32_t(file.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, uint32_t(width));
    put32(22, uint32_t(height));  // positive: rows stored bottom-up
    put16(26, 1);
    put16(28, 24);
    put32(34, image_bytes);
    put32(38, 2835);  // 72 dpi
    put32(42, 2835);
    for (int y = 0; y < height; ++y) {
        const uint32_t* src = pixels + size_t(height - 1 - y) * stride;
        uint8_t* dst = file.data() + 54 + size_t(y) * row_bytes;
        for (int x = 0; x < width; ++x) {
            dst[x * 3] = uint8_t(src[x]);
            dst[x * 3 + 1] = uint8_t(src[x] >> 8);
            dst[x * 3 + 2] = uint8_t(src[x] >> 16);
        }
    }
    return file;
}

}  // namespace kit
