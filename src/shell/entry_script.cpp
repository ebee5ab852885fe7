// vrexion-script: the game loop driven by a script, headless and
// deterministic (see script_runner.h).
#include "shell/script_runner.h"

int main(int argc, char** argv) { return run_script_main(argc, argv); }
