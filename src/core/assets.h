// The asset catalogue: every picture and sound handle, loaded once at
// start-up by load_asset_catalogue() and only read afterwards. A handle of
// -1 (load failed) draws or plays nothing. Arrays are indexed by the number
// in the file name (img_effect[12] is effect12.png); index 0 is unused
// where the names start at 1.
#pragma once

#include <string>

#include <cstdint>

extern int img_back[10];         // BACK01..BACK09 (.jpg, BACK03/04 .png)
extern int img_t_back[15];       // T_BACK01..T_BACK14.png
extern int img_start[3];         // Start01, Start02
extern int img_dtp[8];           // dtp_01..dtp_07
extern int img_effect[39];       // effect01..effect38
extern int img_staff;            // Staff.jpg
extern int img_back_anime[4];    // BACK_ANIME01..03 (loaded, never drawn)
extern int img_opt[7];           // opt_01..opt_06

extern int tile_menu01[4];       // 300 x 100, 1 x 4
extern int tile_suuzi[10];       // large digits 60 x 130
extern int tile_suuzi2[10];      // small digits 60 x 80
extern int tile_editor[6];       // 160 x 32, 1 x 6
extern int tile_block[100];      // 32 x 32, 10 x 10: tile t is block value t + 1
extern int tile_bakuhatu[10];    // explosion frames 320 x 320, 5 x 2
extern int tile_modo[3];         // 160 x 32, 1 x 3
extern int tile_ber[2];          // bar pieces 16 x 24
extern int tile_ball[2];         // balls 13 x 13

// Piece (t, i, j): the 8 x 8 square at (8 i, 8 j) of block tile t.
extern int block_pieces[1600];
inline int block_piece_index(int tile, int column, int row) { return tile * 16 + column * 4 + row; }

extern int snd_se[17];           // SE01, SE03..SE16 (SE02 is music)

// Loads the catalogue; returns the game path of the first picture that could
// not be loaded ("" when all were).
std::string load_asset_catalogue();

// Music, played by file name.
inline constexpr const char* kMusicBootJingle = "image\\SE\\SE02.mp3";
inline constexpr const char* kMusicTitle = "image\\Sound\\Sound01.mp3";
inline constexpr const char* kMusicMainMenu = "image\\Sound\\Sound02.mp3";
inline constexpr const char* kMusicStageSelect = "image\\Sound\\Sound03.mp3";
inline constexpr const char* kMusicEditor = "image\\Sound\\Sound04.mp3";
inline constexpr const char* kMusicUserStage = "image\\Sound\\Sound15.mp3";
inline constexpr const char* kMusicExtraSelect = "image\\Sound\\SoundA_1.mp3";
inline constexpr const char* kMusicEnding = "image\\Sound\\End.mp3";
// Built-in stages: group g (0..9) plays Sound05 + g.
const char* stage_group_music(int group);
