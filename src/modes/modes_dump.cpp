// The modes screens' part of the script runner's state dump.
#include "shell/state_dump.h"

void dump_modes(nlohmann::json&) {}
