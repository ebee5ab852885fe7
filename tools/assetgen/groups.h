// The picture groups of the generator. Each group draws its pictures and
// writes them through the Output, which records failures.
#pragma once

#include "draw.h"

#include <string>

namespace assetgen {

class Output {
public:
    explicit Output(std::string dir) : dir_(std::move(dir)) {}
    void png(const Picture& p, const std::string& name);
    void jpg(const Picture& p, const std::string& name, int quality = 92);
    bool ok() const { return ok_; }
    int count() const { return count_; }

private:
    std::string dir_;
    bool ok_ = true;
    int count_ = 0;
};

void make_blocks(Output& out);       // Block, bakuhatu, ball, ber
void make_play_screen(Output& out);  // digits, panel, frame, banners, pause pages, effects, backdrops
void make_frontend(Output& out);     // boot logo, title, main menu, stage select, options
void make_editor(Output& out);       // editor background, strips, colour picker
void make_extra(Output& out);        // ending roll, extra modes, target game, error, overlay
// The program's icons under `dir` as a hicolor tree (NxN/apps/ID.png for
// 16 to 256 pixels, scalable/apps/ID.svg); false on a failed write.
bool make_icons(const std::string& dir, const std::string& app_id);

// Block tile t (block value t + 1) drawn with its top-left at (x, y); also
// used by other groups for previews of blocks in help pages.
void draw_block_tile(cairo_t* cr, int t, double x, double y);

}  // namespace assetgen
