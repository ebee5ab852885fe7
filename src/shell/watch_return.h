// What a watched replay or the title demo puts back when it ends, and the
// return to the screen it was watched from.
#pragma once

// Registers the return from a watch with the replays; the start-up runs
// it before any screen.
void register_watch_return_to_screens();
