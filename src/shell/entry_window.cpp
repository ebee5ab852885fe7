// vrexion: the game in its window.
#include <cstring>

#include "shell/main_loop.h"

int main(int argc, char** argv) {
    // --fullscreen / --windowed choose the window mode for this run only;
    // other arguments are ignored.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--fullscreen") == 0) shell_set_window_override(1);
        if (std::strcmp(argv[i], "--windowed") == 0) shell_set_window_override(0);
    }
    if (!shell_startup()) return -1;
    while (shell_pass()) {
    }
    shell_shutdown();
    return 0;
}
