// Fixtures for the kit tests: a started simulation-mode kit in a fresh
// temporary directory, and small picture and sound files made on the spot.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

class KitTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    std::string dir;  // the current directory during the test
};

// Pixels are 0xAARRGGBB, row-major. Returns the file's bytes.
std::vector<uint8_t> png_bytes(int width, int height, const std::vector<uint32_t>& pixels);
void write_png(const std::string& path, int width, int height, const std::vector<uint32_t>& pixels);
// PNG in another colour type: PNG_COLOR_TYPE_GRAY, _PALETTE, _RGB, _RGB_ALPHA,
// all pixels `grey` (palette: one entry of that grey).
std::vector<uint8_t> png_bytes_of_type(int colour_type, int width, int height, uint8_t grey);
// An RGBA PNG, interlaced (Adam7) or not, of pixels that differ from row
// to row and column to column.
std::vector<uint8_t> patterned_png(int width, int height, bool interlaced);
std::vector<uint8_t> jpeg_bytes(int width, int height, uint8_t r, uint8_t g, uint8_t b);
#ifdef VREXION_HAVE_LAME
// Mono 64 kbit/s MP3 of `ms` milliseconds at 44100 Hz.
std::vector<uint8_t> mp3_bytes(int ms);
#endif

void write_file(const std::string& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> read_file(const std::string& path);

// 0xRRGGBB of the back buffer.
uint32_t pixel(int x, int y);
