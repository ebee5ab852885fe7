// Shared by the game's fuzz targets: the game started once, headless, in a
// private game directory, and passes driven by fuzz-chosen input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Makes a fresh temporary game directory once per process (with the
// build's pictures, sounds and built-in stages when `with_assets`), which
// becomes the current directory and is removed at exit. Returns it.
const std::string& fuzz_game_dir(bool with_assets);

// Starts the game once per process in a fresh temporary game directory
// (with the build's pictures and sounds linked in when `with_assets`),
// which becomes the current directory. Returns that directory.
const std::string& fuzz_start_game(bool with_assets);

// Puts the game back in the state start-up left it in (screens' and play's
// globals, record and settings in memory, music stopped, sounds ended,
// mouse, brightness and random numbers as at the first run), so that a run
// ends alike whatever ran before it. Call first in every run.
void fuzz_begin_run();

// The kit takes SIGINT and SIGTERM as a request to end, which the game's
// passes answer by stopping at once: a fuzzer would go on with empty runs.
// At the start of a run, a stop signal ends the fuzzer as it would have
// without the kit.
void fuzz_stop_if_signalled();

// Writes `size` bytes to `path` (relative to the game directory).
void fuzz_write_file(const std::string& path, const uint8_t* data, size_t size);

// Input taken a byte a pass: bits 0..6 hold Z, X, A, S, LEFT, RIGHT and
// one of SPACE, RETURN, UP, DOWN, C, Y (picked by the byte's value); bit 7
// moves the mouse to a column the byte gives. Past the end of the input
// every key is up.
void fuzz_set_input(const uint8_t* data, size_t size, size_t pass);

// Runs up to `passes` passes of the main loop with input from `data`;
// in one run of four (picked by a hash of `data`) every `draw_every`-th
// pass draws, and no other pass does (those cost the game's logic alone).
// Stops early when the program would end (Escape is never pressed, but a
// screen may end the program).
void fuzz_run_passes(const uint8_t* data, size_t size, int passes, int draw_every);
