// libFuzzer target for pictures (PNG and JPEG). The input's first byte
// picks the file name (.png or .jpg) and how the picture is drawn; the rest
// is the file. It goes through the editor's picture import (a stage of
// colour blocks from a 24 x 21 picture), the kit's loading as a picture and
// as a strip of tiles, and drawing: plain, cut, scaled and turned.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/game_mode.h"
#include "core/shared_state.h"
#include "fuzz_game.h"
#include "kit/kit.h"
#include "kit/kit_internal.h"
#include "kit/sim.h"
#include "stage/stage_record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool started = false;
    const std::string& dir = fuzz_game_dir(false);
    if (!started) {
        kit_sim_enable();
        if (kit_startup() != 0) std::abort();
        std::atexit(kit_shutdown);
        started = true;
    }
    fuzz_stop_if_signalled();
    // Every run starts with no picture loaded and lets go of what it loaded
    // (kept pictures would make each run look like a leak to the fuzzer,
    // whose leak check then scans them all, and the next run's handles
    // would depend on the runs before it).
    struct LetGo {
        ~LetGo() { kit::images_shutdown(); }
    } let_go;
    if (size < 1) return 0;
    // A picture of more than a quarter megapixel (512 x 512) is passed
    // over: a few hundred bytes of JPEG can name millions of pixels, each
    // decoded three times (the import, the load and the strip), and the
    // fuzzer fills its corpus with them for the pixel counts alone, while
    // the code they run is that of any picture. (At a megapixel the runs
    // were half as many per CPU second.)
    // One the kit refuses for its size still runs (read_picture_size fails).
    int declared_width = 0, declared_height = 0;
    if (kit::read_picture_size(data + 1, size - 1, &declared_width, &declared_height) &&
        int64_t(declared_width) * declared_height > (int64_t(1) << 18))
        return 0;
    const uint8_t how = data[0];
    const std::string name = how & 1 ? "fuzz.jpg" : "fuzz.png";
    fuzz_write_file(name, data + 1, size - 1);

    game_mode = MODE_EDITOR;
    kit_sim_queue_dialog(dir + "/" + name);
    stage_file_dialogs(STAGE_DIALOG_IMPORT);

    kit_sim_set_drawing(true);
    // A clear drops what earlier runs drew; the pixel read at the end
    // carries this run's drawing out while its pictures are loaded
    // (headless drawing is recorded until something reads the frame).
    kit_clear_screen();
    kit_set_blend_mode(how & 2 ? 1 : 0, 128);
    const int picture = kit_load_image(name.c_str());
    if (picture >= 0) {
        int width = 0, height = 0;
        kit_image_size(picture, &width, &height);
        kit_draw_image(int(how % 7) * 100 - 50, int(how % 5) * 150 - 50, picture, how & 4);
        kit_draw_image_rotated(512.0, 384.0, 0.25 + (how >> 4) * 0.25, (how >> 3) * 0.4, picture, 1, how & 8);
        const int part = kit_cut_image(width / 4, height / 4, width / 2, height / 2, picture);
        kit_draw_image(10, 10, part, 1);
    }
    int tiles[4];
    if (kit_load_tile_strip(name.c_str(), 4, 2, 2, 8, 8, tiles) == 0) kit_draw_image(600, 600, tiles[3], 1);
    kit_sim_pixel(0, 0);
    kit_set_blend_mode(0, 0);
    return 0;
}
