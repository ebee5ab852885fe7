// Stage editor not built yet: it shows an empty frame.
#include "shell/screens.h"

void stage_editor_screen() {}
