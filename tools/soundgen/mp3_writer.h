// Encodes float samples as a constant-bit-rate MP3 file with libmp3lame.
#pragma once

#include <string>

#include "synth.h"

namespace soundgen {

// Writes `b` to `path` at `kbps`, as mono (the two channels averaged) or
// joint stereo. The first frame carries the encoder's Info tag with its
// delay and padding, so decoders that honour it play exactly the frames
// given: short effects get no silent tail and loops stay in time. Returns
// false, with a message on stderr, when encoding or writing fails.
bool write_mp3(const std::string& path, const Buffer& b, bool stereo, int kbps);

}  // namespace soundgen
