// Front-end screens not built yet: they show an empty frame.
#include "shell/screens.h"

int boot_logo_screen() { return 0; }
void title_screen() {}
void main_menu_screen() {}
void stage_select_screen() {}
void options_screen() {}
