// vrexion: the game in its window.
#include "shell/main_loop.h"

int main() {
    if (!shell_startup()) return -1;
    while (shell_pass()) {
    }
    shell_shutdown();
    return 0;
}
