// vrexion: the game in its window.
#include <cstddef>

#include "kit/kit.h"
#include "shell/command_line.h"
#include "shell/main_loop.h"
#include "stage/stage_sets.h"

// The window icon, built in from the generated 64 x 64 icon.
extern const unsigned char window_icon_png[];
extern const size_t window_icon_png_size;

int main(int argc, char** argv) {
    CommandLine options;
    int status = parse_command_line(argc, argv, options);
    if (status >= 0) return status;
    // Named from where the game was started, before the places are settled.
    for (const std::string& set : options.sets) {
        const std::string real = kit_real_path(set.c_str());
        add_opened_set(real.empty() ? set : real);
    }
    if (!shell_settle_places(options.data_given ? options.data_dir.c_str() : nullptr)) return 1;
    kit_add_icon_resource(kWindowIconResource, window_icon_png, window_icon_png_size);
    shell_set_window_override(options.window_override);
    if (!shell_startup()) return -1;
    // One pass, then the sleep to its deadline, until the program ends.
    while (shell_pass()) shell_pace();
    shell_shutdown();
    return shell_quit_saved() ? 0 : 3;  // the records of the run were not all stored
}
