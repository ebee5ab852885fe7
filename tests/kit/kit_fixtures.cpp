/*
 * Sets up each kit test and builds small encoded picture and sound files in memory. KitTest::SetUp
 * creates a fresh temporary directory and moves into it, switches on simulation, starts the kit
 * and clears the screen; TearDown shuts the kit down. Every PNG helper fills a sample buffer and
 * passes it to encode_png, which has libpng write into a byte vector. JPEG output goes through
 * libjpeg's memory destination and MP3 through LAME. write_file and read_file move those bytes to
 * and from disk, and pixel reads the simulated back buffer.
 */
#include "kit_fixtures.h"

#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <fstream>
#include <iterator>

#include <jpeglib.h>
#include <png.h>
#include <unistd.h>
#ifdef VREXION_HAVE_LAME
#include <lame/lame.h>
#endif

#include "kit/kit.h"
#include "kit/sim.h"
#include "test_support.h"

void KitTest::SetUp() {
    dir = vrexion_test::make_temp_dir();
    // Tests use bare relative names such as "p.png", so those files land in this per-test
    // directory.
    ASSERT_EQ(chdir(dir.c_str()), 0);
    kit_sim_enable();
    ASSERT_EQ(kit_startup(), 0);
    ASSERT_EQ(kit_set_draw_target(-2), 0);
    kit_clear_screen();
}

void KitTest::TearDown() { kit_shutdown(); }

namespace {
// libpng write callback: appends each chunk to the vector that png_set_write_fn registered as the
// io pointer.
void append(png_structp png, png_bytep data, png_size_t size) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + size);
}
void no_flush(png_structp) {}

std::vector<uint8_t> encode_png(int width, int height, int colour_type, int channels,
                                const std::vector<uint8_t>& samples, const png_color* palette,
                                int palette_size, int interlace = PNG_INTERLACE_NONE) {
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng jumps back here on any error; the structs are freed and an empty vector is returned,
    // which callers can test with empty().
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, append, no_flush);
    png_set_IHDR(png, info, width, height, 8, colour_type, interlace, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (palette) png_set_PLTE(png, info, palette, palette_size);
    png_write_info(png, info);
    // Whole image at once: libpng writes the seven passes of an interlaced one.
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
        rows[size_t(y)] = const_cast<png_bytep>(samples.data() + size_t(y) * width * channels);
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}
}  // namespace

std::vector<uint8_t> patterned_png(int width, int height, bool interlaced) {
    std::vector<uint8_t> samples(size_t(width) * height * 4);
    // Each byte depends on its index, so neighbouring pixels differ; for example, i = 100 gives
    // 700 + 1 = 701, which wraps to 189.
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = uint8_t(i * 7 + i / 97);
    return encode_png(width, height, PNG_COLOR_TYPE_RGB_ALPHA, 4, samples, nullptr, 0,
                      interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE);
}

std::vector<uint8_t> png_bytes(int width, int height, const std::vector<uint32_t>& pixels) {
    std::vector<uint8_t> samples;
    for (uint32_t p : pixels) {
        // Reorders 0xAARRGGBB into RGBA sample order: 0x80102030 becomes 10 20 30 80.
        samples.push_back(uint8_t(p >> 16));
        samples.push_back(uint8_t(p >> 8));
        samples.push_back(uint8_t(p));
        samples.push_back(uint8_t(p >> 24));
    }
    return encode_png(width, height, PNG_COLOR_TYPE_RGB_ALPHA, 4, samples, nullptr, 0);
}

void write_png(const std::string& path, int width, int height, const std::vector<uint32_t>& pixels) {
    write_file(path, png_bytes(width, height, pixels));
}

std::vector<uint8_t> png_bytes_of_type(int colour_type, int width, int height, uint8_t grey) {
    // Grey and palette images both use one sample per pixel.
    int channels = colour_type == PNG_COLOR_TYPE_RGB ? 3 : colour_type == PNG_COLOR_TYPE_RGB_ALPHA ? 4
                                                   : colour_type == PNG_COLOR_TYPE_GRAY_ALPHA ? 2 : 1;
    std::vector<uint8_t> samples(size_t(width) * height * channels, grey);
    if (colour_type == PNG_COLOR_TYPE_PALETTE) {
        // Every pixel is palette index 0, and the single palette entry holds the grey.
        std::fill(samples.begin(), samples.end(), 0);
        png_color palette[1] = {{grey, grey, grey}};
        return encode_png(width, height, colour_type, 1, samples, palette, 1);
    }
    if (colour_type == PNG_COLOR_TYPE_RGB_ALPHA || colour_type == PNG_COLOR_TYPE_GRAY_ALPHA)
        for (size_t i = channels - 1; i < samples.size(); i += channels) samples[i] = 255;
    return encode_png(width, height, colour_type, channels, samples, nullptr, 0);
}

std::vector<uint8_t> jpeg_bytes(int width, int height, uint8_t r, uint8_t g, uint8_t b) {
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // libjpeg allocates the output buffer itself; it is copied out and released with free once
    // compression ends.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = width;
    info.image_height = height;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    // Quality 95 keeps decoded colours close to the requested ones, which is why tests compare
    // with a tolerance of 4.
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(size_t(width) * 3);
    for (int x = 0; x < width; ++x) {
        row[x * 3] = r;
        row[x * 3 + 1] = g;
        row[x * 3 + 2] = b;
    }
    // The same solid row is fed once per scanline until every row of the image is written.
    while (info.next_scanline < info.image_height) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<uint8_t> out(buffer, buffer + size);
    free(buffer);
    return out;
}

#ifdef VREXION_HAVE_LAME
std::vector<uint8_t> mp3_bytes(int ms) {
    lame_t lame = lame_init();
    lame_set_in_samplerate(lame, 44100);
    lame_set_num_channels(lame, 1);
    lame_set_mode(lame, MONO);
    lame_set_brate(lame, 64);
    lame_init_params(lame);
    // One second gives 44100 mono samples.
    const int samples = 44100 * ms / 1000;
    std::vector<short> pcm(static_cast<size_t>(samples));
    for (int i = 0; i < samples; ++i) pcm[size_t(i)] = short(8000 * std::sin(i * 0.05));
    // The buffer allows 2 bytes per sample plus 7200; flush output is appended after the encoded
    // data, and the vector is then cut to the total length.
    std::vector<uint8_t> out(size_t(samples) * 2 + 7200);
    int size = lame_encode_buffer(lame, pcm.data(), pcm.data(), samples, out.data(), int(out.size()));
    size += lame_encode_flush(lame, out.data() + size, int(out.size()) - size);
    lame_close(lame);
    out.resize(size_t(size));
    return out;
}
#endif

void write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::vector<uint8_t> read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A missing or unreadable file yields an empty vector.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

uint32_t pixel(int x, int y) { return kit_sim_pixel(x, y); }
