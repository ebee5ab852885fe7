// The MP3 length read from the LAME tag: for every MP3 the game ships it is
// the length the desktop's gapless decoder (libmpg123) decodes, so sounds
// time the same whichever decoder SDL2_mixer has; and no data, however
// cut or bent, is read past its end.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kit/kit_internal.h"
#include "test_support.h"

namespace {

std::vector<uint8_t> read_all(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::filesystem::path> game_mp3_files() {
    std::vector<std::filesystem::path> files;
    const std::filesystem::path image = std::filesystem::path(VREXION_GAME_DIR) / "image";
    if (!std::filesystem::is_directory(image)) return files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(image))
        if (entry.path().extension() == ".mp3") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

TEST(Mp3Length, EveryGameSoundLastsWhatTheGaplessDecoderDecodes) {
    const auto files = game_mp3_files();
    ASSERT_GE(files.size(), 30u) << "the build generates the game's sounds into " << VREXION_GAME_DIR;
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0);
    ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024), 0);
    for (const auto& file : files) {
        const std::vector<uint8_t> bytes = read_all(file);
        int64_t samples = 0;
        int rate = 0;
        ASSERT_TRUE(kit::mp3_gapless_length(bytes.data(), bytes.size(), &samples, &rate)) << file;
        EXPECT_EQ(rate, 44100) << file;
        Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1);
        ASSERT_NE(chunk, nullptr) << file;
        EXPECT_EQ(samples, int64_t(chunk->alen) / 4) << file;  // 16-bit stereo frames
        Mix_FreeChunk(chunk);
    }
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

TEST(Mp3Length, DataWithoutAWholeTagHasNoLength) {
    const auto files = game_mp3_files();
    ASSERT_FALSE(files.empty());
    const std::vector<uint8_t> good = read_all(files.front());
    int64_t samples = 0;
    int rate = 0;
    ASSERT_TRUE(kit::mp3_gapless_length(good.data(), good.size(), &samples, &rate));
    // Every cut short of the tag's end, each in a buffer of its own size so
    // that a read past it shows under the sanitizers.
    for (size_t size = 0; size < std::min<size_t>(good.size(), 400); ++size) {
        std::vector<uint8_t> cut(good.begin(), good.begin() + long(size));
        int64_t s = 0;
        int r = 0;
        if (kit::mp3_gapless_length(cut.data(), cut.size(), &s, &r)) {
            EXPECT_EQ(s, samples) << size;
        }
    }
    // The first frame at the start (the game's files carry no ID3 tag).
    ASSERT_EQ(good[0], 0xFF);
    const size_t tag = 4 + ((good[3] >> 6) == 3 ? 17 : 32);
    struct Bent {
        const char* what;
        size_t at;
        uint8_t value;
    } bent[] = {
        {"no frame sync", 0, 0x00},
        {"Layer II", 1, uint8_t((good[1] & ~0x06) | 0x04)},
        {"a reserved sample rate", 2, uint8_t(good[2] | 0x0C)},
        {"no Xing or Info tag", tag, 'Q'},
        {"no frame count", tag + 7, uint8_t(good[tag + 7] & ~1)},
    };
    for (const Bent& b : bent) {
        std::vector<uint8_t> bytes = good;
        bytes[b.at] = b.value;
        int64_t s = 0;
        int r = 0;
        EXPECT_FALSE(kit::mp3_gapless_length(bytes.data(), bytes.size(), &s, &r)) << b.what;
    }
    // An ID3 tag that claims more than there is.
    std::vector<uint8_t> id3 = {'I', 'D', '3', 4, 0, 0, 0x7F, 0x7F, 0x7F, 0x7F};
    id3.insert(id3.end(), good.begin(), good.end());
    EXPECT_FALSE(kit::mp3_gapless_length(id3.data(), id3.size(), &samples, &rate));
    std::vector<uint8_t> no_tag(4000, 0);
    no_tag[0] = 0xFF;
    no_tag[1] = 0xFB;
    no_tag[2] = 0x90;
    EXPECT_FALSE(kit::mp3_gapless_length(no_tag.data(), no_tag.size(), &samples, &rate));
    EXPECT_FALSE(kit::mp3_gapless_length(nullptr, 0, &samples, &rate));
}

}  // namespace
