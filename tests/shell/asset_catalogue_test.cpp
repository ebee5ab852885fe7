// The asset catalogue against the generated game files: every handle is
// filled, the block pieces are the right squares of their tiles, and a
// missing Block.png leaves every block tile and piece at -1.
#include <gtest/gtest.h>

#include <filesystem>
#include <span>

#include "core/assets.h"
#include "kit/kit.h"
#include "kit/sim.h"
#include "test_support.h"

using namespace vrexion_test;
namespace fs = std::filesystem;

namespace {

// Starts a headless kit in `dir` and loads the catalogue, as start-up does.
class AssetCatalogueTest : public ::testing::Test {
protected:
    void load_from(const std::string& dir) {
        previous_ = fs::current_path();
        fs::current_path(dir);
        kit_sim_enable();
        ASSERT_EQ(kit_startup(), 0);
        kit_set_archive_extension("pack");
        load_asset_catalogue();
    }
    void TearDown() override {
        kit_shutdown();
        if (!previous_.empty()) fs::current_path(previous_);
    }
    fs::path previous_;
};

// Handles of a catalogue array from `first` to `last` inclusive.
void expect_loaded(const char* what, std::span<const int> handles, int first, int last) {
    for (int i = first; i <= last; ++i) EXPECT_NE(handles[size_t(i)], -1) << what << " " << i;
}

}  // namespace

TEST_F(AssetCatalogueTest, EveryAssetLoadsAndBlockPiecesAreTheirTilesSquares) {
    load_from(make_game_dir(true));
    expect_loaded("BACK", img_back, 1, 9);
    expect_loaded("T_BACK", img_t_back, 1, 14);
    expect_loaded("Start", img_start, 1, 2);
    expect_loaded("dtp_", img_dtp, 1, 7);
    expect_loaded("effect", img_effect, 1, 38);
    expect_loaded("BACK_ANIME", img_back_anime, 1, 3);
    expect_loaded("opt_", img_opt, 1, 6);
    EXPECT_NE(img_staff, -1);
    expect_loaded("menu01", tile_menu01, 0, 3);
    expect_loaded("suuzi", tile_suuzi, 0, 9);
    expect_loaded("suuzi2", tile_suuzi2, 0, 9);
    expect_loaded("Editor", tile_editor, 0, 5);
    expect_loaded("Block", tile_block, 0, 99);
    expect_loaded("bakuhatu", tile_bakuhatu, 0, 9);
    expect_loaded("modo", tile_modo, 0, 2);
    expect_loaded("ber", tile_ber, 0, 1);
    expect_loaded("ball", tile_ball, 0, 1);
    expect_loaded("block piece", block_pieces, 0, 1599);
    // SE02 is music, not part of the catalogue.
    expect_loaded("SE", snd_se, 3, 16);
    EXPECT_NE(snd_se[1], -1);
    EXPECT_EQ(snd_se[2], -1);

    struct Size {
        const char* what;
        int handle, width, height;
    } sizes[] = {
        {"menu01", tile_menu01[3], 300, 100}, {"suuzi", tile_suuzi[9], 60, 130},
        {"suuzi2", tile_suuzi2[0], 60, 80},   {"Editor", tile_editor[5], 160, 32},
        {"Block", tile_block[99], 32, 32},    {"bakuhatu", tile_bakuhatu[7], 320, 320},
        {"modo", tile_modo[2], 160, 32},      {"ber", tile_ber[1], 16, 24},
        {"ball", tile_ball[1], 13, 13},       {"piece", block_pieces[1599], 8, 8},
    };
    for (const Size& s : sizes) {
        int width = 0, height = 0;
        kit_image_size(s.handle, &width, &height);
        EXPECT_EQ(width, s.width) << s.what;
        EXPECT_EQ(height, s.height) << s.what;
    }

    // Piece (t, i, j) is the square at column 8 i, row 8 j of block tile t:
    // drawn side by side, the piece and that square of the tile match.
    for (auto [tile, column, row] : {std::tuple{66, 1, 2}, {0, 3, 0}, {99, 0, 3}}) {
        SCOPED_TRACE(tile);
        kit_clear_screen();
        kit_draw_image(0, 0, block_pieces[block_piece_index(tile, column, row)], 0);
        kit_draw_image(100, 0, tile_block[tile], 0);
        int differing = 0;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                differing += kit_sim_pixel(x, y) != kit_sim_pixel(100 + 8 * column + x, 8 * row + y);
        EXPECT_EQ(differing, 0);
        EXPECT_EQ(kit_sim_pixel(8, 0), 0u) << "a piece is 8 pixels wide";
    }
}

TEST_F(AssetCatalogueTest, MissingBlockPictureLeavesEveryBlockTileAndPieceUnloaded) {
    // Loose files only, all but Block.png.
    std::string dir = make_game_dir(false);
    fs::path source = fs::path(make_game_dir(true)) / "image";
    for (const auto& folder : fs::directory_iterator(source)) {
        fs::path target = fs::path(dir) / "image" / folder.path().filename();
        fs::create_directories(target);
        for (const auto& file : fs::directory_iterator(folder.path()))
            if (file.path().filename() != "Block.png")
                fs::create_symlink(fs::canonical(file.path()), target / file.path().filename());
    }
    load_from(dir);
    for (int handle : tile_block) EXPECT_EQ(handle, -1);
    for (int handle : block_pieces) EXPECT_EQ(handle, -1);
    expect_loaded("ball", tile_ball, 0, 1);
    expect_loaded("effect", img_effect, 1, 38);
}
