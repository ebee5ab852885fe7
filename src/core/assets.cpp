// Loads every picture and sound once at start-up, in the catalogue's order.
#include "core/assets.h"

#include <cstdio>
#include <string>

#include "kit/kit.h"

// load_asset_catalogue sets every slot of the img_ arrays to -1 before loading, so a slot with no
// file behind it (index 0, or a number never loaded) reads -1 rather than the 0 a global starts
// with.
int img_back[10];
int img_t_back[15];
int img_start[3];
int img_dtp[8];
int img_effect[39];
int img_staff;
int img_back_anime[4];
int img_opt[7];
int tile_menu01[4];
int tile_suuzi[10];
int tile_suuzi2[10];
int tile_editor[6];
int tile_block[100];
int tile_bakuhatu[10];
int tile_modo[3];
int tile_ber[2];
int tile_ball[2];
// 100 tiles times 4 columns times 4 rows of 8 x 8 pieces, laid out by block_piece_index.
int block_pieces[1600];
// Slots 0 and 2 are never loaded (the loop starts at 1 and skips SE02), so they keep the -1 set at
// the start.
int snd_se[17];

namespace {

// Passed to kit_load_sound for every effect.
constexpr int kSoundBuffers = 3;
// Applied to SE04 alone, after all sounds are loaded.
constexpr int kSe04Volume = 50;

// The first picture of the catalogue that could not be loaded, for the
// start-up to name.
std::string first_failed_picture;

// Only the first negative handle records its path, so later failures never replace it. The handle
// is returned unchanged, so a load call can be wrapped in this without changing its result.
int note_failure(const char* path, int handle) {
    if (handle < 0 && first_failed_picture.empty()) first_failed_picture = path;
    return handle;
}

// The format takes a single int. A path longer than 63 characters is cut short by snprintf.
int load_picture(const char* format, int number) {
    char path[64];
    std::snprintf(path, sizeof path, format, number);
    return note_failure(path, kit_load_image(path));
}

// The strip loader fills `out` with one handle per tile, and its return value decides whether the
// strip counts as a failure.
void load_strip(const char* name, int total, int columns, int rows, int width, int height, int* out) {
    char path[64];
    std::snprintf(path, sizeof path, "image\\image\\%s", name);
    note_failure(path, kit_load_tile_strip(path, total, columns, rows, width, height, out));
}

}  // namespace

const char* stage_group_music(int group) {
    static const char* const names[10] = {
        "image\\Sound\\Sound05.mp3", "image\\Sound\\Sound06.mp3", "image\\Sound\\Sound07.mp3",
        "image\\Sound\\Sound08.mp3", "image\\Sound\\Sound09.mp3", "image\\Sound\\Sound10.mp3",
        "image\\Sound\\Sound11.mp3", "image\\Sound\\Sound12.mp3", "image\\Sound\\Sound13.mp3",
        "image\\Sound\\Sound14.mp3",
    };
    // Any group outside 0..9 (for example -1 or 10) falls back to the user-stage music.
    return group >= 0 && group < 10 ? names[group] : kMusicUserStage;
}

std::string load_asset_catalogue() {
    // Cleared so that a repeated call reports only its own first failure.
    first_failed_picture.clear();
    for (int& handle : img_back) handle = -1;
    for (int& handle : img_t_back) handle = -1;
    for (int& handle : img_start) handle = -1;
    for (int& handle : img_dtp) handle = -1;
    for (int& handle : img_effect) handle = -1;
    for (int& handle : img_back_anime) handle = -1;
    for (int& handle : img_opt) handle = -1;
    for (int& handle : snd_se) handle = -1;

    // Backgrounds: BACK02 first, then BACK01 and the rest in order.
    static const int back_order[9] = {2, 1, 3, 4, 5, 6, 7, 8, 9};
    for (int number : back_order) {
        // BACK03 and BACK04 are .png and the others .jpg. For example, number 5 gives
        // "image\\image\\BACK05.jpg".
        const char* format = (number == 3 || number == 4) ? "image\\image\\BACK%02d.png" : "image\\image\\BACK%02d.jpg";
        img_back[number] = load_picture(format, number);
    }
    for (int number = 1; number <= 14; ++number) img_t_back[number] = load_picture("image\\image\\T_BACK%02d.png", number);

    load_strip("menu01.png", 4, 1, 4, 300, 100, tile_menu01);
    load_strip("suuzi.png", 10, 10, 1, 60, 130, tile_suuzi);
    load_strip("suuzi2.png", 10, 10, 1, 60, 80, tile_suuzi2);
    load_strip("Editor.png", 6, 1, 6, 160, 32, tile_editor);
    load_strip("Block.png", 100, 10, 10, 32, 32, tile_block);
    load_strip("bakuhatu.png", 10, 5, 2, 320, 320, tile_bakuhatu);

    // Piece (tile, column, row) is cut at (8 column, 8 row). For example, tile 2, column 1, row 3
    // is stored at 2*16 + 1*4 + 3 = 39 and cut from (8, 24). A tile whose handle is -1 gets -1
    // pieces without any call to kit_cut_image.
    for (int tile = 0; tile < 100; ++tile)
        for (int column = 0; column < 4; ++column)
            for (int row = 0; row < 4; ++row)
                block_pieces[block_piece_index(tile, column, row)] =
                    tile_block[tile] == -1 ? -1 : kit_cut_image(8 * column, 8 * row, 8, 8, tile_block[tile]);

    load_strip("modo.png", 3, 1, 3, 160, 32, tile_modo);
    load_strip("ber.png", 2, 1, 2, 16, 24, tile_ber);
    load_strip("ball.png", 2, 1, 2, 13, 13, tile_ball);

    img_start[1] = load_picture("image\\image\\Start%02d.png", 1);
    img_start[2] = load_picture("image\\image\\Start%02d.png", 2);
    for (int number = 1; number <= 7; ++number) img_dtp[number] = load_picture("image\\image\\dtp_%02d.png", number);
    for (int number = 1; number <= 27; ++number) img_effect[number] = load_picture("image\\image\\effect%02d.png", number);
    // Staff.jpg is loaded between effect27 and effect28, keeping the catalogue's order.
    img_staff = note_failure("image\\image\\Staff.jpg", kit_load_image("image\\image\\Staff.jpg"));
    for (int number = 28; number <= 38; ++number) img_effect[number] = load_picture("image\\image\\effect%02d.png", number);
    for (int number = 1; number <= 3; ++number)
        img_back_anime[number] = load_picture("image\\image\\BACK_ANIME%02d.png", number);
    for (int number = 1; number <= 6; ++number) {
        const char* format = number <= 5 ? "image\\image\\opt_%02d.jpg" : "image\\image\\opt_%02d.png";
        img_opt[number] = load_picture(format, number);
    }

    for (int number = 1; number <= 16; ++number) {
        if (number == 2) continue;  // SE02 is the boot jingle, played as music
        char path[64];
        std::snprintf(path, sizeof path, "image\\SE\\SE%02d.mp3", number);
        // Sounds do not go through note_failure, so a sound that fails to load never shows up in
        // the returned path.
        snd_se[number] = kit_load_sound(path, kSoundBuffers);
    }
    kit_set_sound_volume(kSe04Volume, snd_se[4]);
    // Returns "" when every picture and strip loaded.
    return first_failed_picture;
}
