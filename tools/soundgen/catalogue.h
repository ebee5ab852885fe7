// Every sound file the game plays, with how to make it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "synth.h"

namespace soundgen {

struct SoundFile {
    std::string path;              // relative to the output directory, '/' separated
    std::function<Buffer()> render;
    bool stereo = true;
    int kbps = 128;
};

// The sound effects SE01, SE03..SE16 (effects.cpp).
void add_effects(std::vector<SoundFile>& out);
// The boot jingle SE02 and every music track (songs.cpp).
void add_songs(std::vector<SoundFile>& out);

}  // namespace soundgen
