#include "mp3_writer.h"

#include <lame/lame.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace soundgen {

bool write_mp3(const std::string& path, const Buffer& b, bool stereo, int kbps) {
    lame_global_flags* gf = lame_init();
    if (!gf) {
        std::fprintf(stderr, "soundgen: lame_init failed\n");
        return false;
    }
    lame_set_in_samplerate(gf, kRate);
    lame_set_out_samplerate(gf, kRate);
    lame_set_num_channels(gf, stereo ? 2 : 1);
    lame_set_mode(gf, stereo ? JOINT_STEREO : MONO);
    lame_set_VBR(gf, vbr_off);
    lame_set_brate(gf, kbps);
    lame_set_quality(gf, 7);
    // Float input comes out of the encoder and a decoder at 0.95 of its
    // level (-0.45 dB at every frequency, measured through libmpg123);
    // scaling back up makes the file decode to the samples given, so the
    // loudness measured before encoding is the loudness played.
    lame_set_scale(gf, 1.0f / 0.95f);
    lame_set_bWriteVbrTag(gf, 1);
    lame_set_write_id3tag_automatic(gf, 0);
    if (lame_init_params(gf) < 0) {
        std::fprintf(stderr, "soundgen: lame_init_params failed for %s\n", path.c_str());
        lame_close(gf);
        return false;
    }

    std::vector<unsigned char> mp3;
    const size_t chunk = 8192;
    std::vector<unsigned char> out(chunk * 5 / 4 + 7200);
    std::vector<float> mono(chunk);
    bool ok = true;
    for (size_t at = 0; at < b.frames() && ok; at += chunk) {
        int n = int(std::min(chunk, b.frames() - at));
        const float* l = b.left.data() + at;
        const float* r = b.right.data() + at;
        if (!stereo) {
            for (int i = 0; i < n; ++i) mono[i] = (l[i] + r[i]) * 0.5f;
            l = r = mono.data();
        }
        int got = lame_encode_buffer_ieee_float(gf, l, r, n, out.data(), int(out.size()));
        if (got < 0) ok = false;
        else mp3.insert(mp3.end(), out.begin(), out.begin() + got);
    }
    if (ok) {
        int got = lame_encode_flush(gf, out.data(), int(out.size()));
        if (got < 0) ok = false;
        else mp3.insert(mp3.end(), out.begin(), out.begin() + got);
    }
    if (ok) {
        // The Info frame was reserved at the start; fill it in now that the
        // frame count is known.
        unsigned char tag[2880];
        size_t n = lame_get_lametag_frame(gf, tag, sizeof tag);
        if (n > sizeof tag || n > mp3.size()) ok = false;
        else std::copy(tag, tag + n, mp3.begin());
    }
    lame_close(gf);
    if (!ok) {
        std::fprintf(stderr, "soundgen: encoding failed for %s\n", path.c_str());
        return false;
    }

    // Write beside the target and rename, so a reader never sees half a file.
    std::string temp = path + ".tmp";
    FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "soundgen: cannot write %s\n", temp.c_str());
        return false;
    }
    bool written = std::fwrite(mp3.data(), 1, mp3.size(), f) == mp3.size();
    written = std::fclose(f) == 0 && written;
    if (!written || std::rename(temp.c_str(), path.c_str()) != 0) {
        std::fprintf(stderr, "soundgen: cannot write %s\n", path.c_str());
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace soundgen
