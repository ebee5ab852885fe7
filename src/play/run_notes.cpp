// What the play screen writes over the field: the stage's name and hint at
// its start, the summary of a clear over the clear banner, and the assist
// tag on the side panel.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kit/kit.h"
#include "play/play_run.h"
#include "play/play_screen.h"
#include "play/play_state.h"
#include "stage/stage_sets.h"
#include "stage/stage_texts.h"

namespace {

constexpr int kFieldLeft = 32;
constexpr int kFieldRight = 800;
constexpr int kCharWidth = 8;  // the default font's half-width cell
// Lines are cut to (800 - 32 - 16) / 8 = 94 characters, so anything drawn through draw_centred
// stays inside the field with 8 pixels to spare on each side.
constexpr int kMaxLineCharacters = (kFieldRight - kFieldLeft - 16) / kCharWidth;

// The text is cut to 94 characters first, so the width used for centring matches what is drawn.
// Example: "FIRST CLEAR" has 11 characters, so it is 88 pixels wide and starts at 416 - 44 = 372.
void draw_centred(int y, uint32_t colour, const char* text) {
    char shown[kMaxLineCharacters + 1];
    std::snprintf(shown, sizeof shown, "%s", text);
    const int width = int(std::strlen(shown)) * kCharWidth;
    kit_draw_text((kFieldLeft + kFieldRight) / 2 - width / 2, y, colour, "%s", shown);
}

void shaded_box(int x1, int y1, int x2, int y2, uint32_t edge) {
    // The fill is drawn under blend mode 1 with 190. Mode 0 is set back before the outline, so the
    // edge and any later drawing do not take the fill's blend.
    kit_set_blend_mode(1, 190);
    kit_draw_box(x1, y1, x2, y2, kit_rgb(6, 8, 22), 1);
    kit_set_blend_mode(0, 0);
    kit_draw_box(x1, y1, x2, y2, edge, 0);
}

// "m:ss.s" from passes of 25 ms.
void format_time(int32_t passes, char* out, size_t size) {
    // Four passes make a tenth of a second. Example: 2450 passes give 612 tenths, which shows as
    // "1:01.2". A negative count shows as "0:00.0", and minutes have no upper limit.
    const int64_t tenths = int64_t(std::max(passes, 0)) / 4;
    std::snprintf(out, size, "%lld:%02lld.%lld", static_cast<long long>(tenths / 600),
                  static_cast<long long>(tenths / 10 % 60), static_cast<long long>(tenths % 10));
}

// Every source except the editor's test play keeps records, and only those show the record lines
// in the clear summary.
bool keeps_records() { return stage_source != SOURCE_EDITOR_TEST; }

}  // namespace

// For a set stage, the pointer is into the set library's title string, so it holds only while that
// entry is unchanged. A set index out of range falls through to the empty title.
const char* stage_start_title() {
    if (stage_source == SOURCE_BUILTIN) return builtin_stage_title(stage_index);
    if (stage_source == SOURCE_RANDOM) return "RANDOM RUN";
    if (stage_source == SOURCE_USER) return "PLAYER'S STAGE";
    if (stage_source == SOURCE_SET && chosen_set >= 0 && chosen_set < int(set_library.size()))
        return set_library[chosen_set].set.info.title.c_str();
    return "";  // the editor's test play: its maker knows it
}

namespace {
// A set stage's line under its set's title: the name of its file.
char set_stage_name[72];
}  // namespace

void draw_stage_start_text() {
    // The text shows only over the first kStageTextPasses passes of a running stage.
    if (!play_drawing || stage_passes >= kStageTextPasses || play_phase != PHASE_RUNNING) return;
    const char* title = stage_start_title();
    const char* hint = "";
    if (stage_source == SOURCE_BUILTIN) hint = builtin_stage_hint(stage_index);
    // The file-scope buffer outlives this call, so `hint` still points at valid text when it is
    // drawn below.
    if (stage_source == SOURCE_SET) hint = chosen_set_stage_name(set_stage_number, set_stage_name, sizeof set_stage_name);
    // With neither a title nor a hint, as in the editor's test play, no box is drawn at all.
    if (title[0] == '\0' && hint[0] == '\0') return;
    const bool two_lines = hint[0] != '\0';
    // The box runs 22 pixels deeper to hold the hint's second line.
    shaded_box(kFieldLeft + 8, 600, kFieldRight - 8, two_lines ? 652 : 630, kit_rgb(40, 225, 255));
    char line[kMaxLineCharacters + 1];
    if (stage_source == SOURCE_BUILTIN)
        std::snprintf(line, sizeof line, "STAGE %d  %s", stage_index + 1, title);
    else if (stage_source == SOURCE_RANDOM)
        std::snprintf(line, sizeof line, "%s  STAGE %d", title, stage_index - kUserStageIndex);
    else if (stage_source == SOURCE_SET)
        std::snprintf(line, sizeof line, "%s  STAGE %d", title, set_stage_number + 1);
    else
        std::snprintf(line, sizeof line, "%s", title);
    draw_centred(607, kit_rgb(255, 205, 70), line);
    if (two_lines) draw_centred(629, kit_rgb(240, 244, 255), hint);
}

void draw_clear_summary() {
    // Without records the box ends at 518, holding only the summary line and the RETURN line.
    shaded_box(160, 462, 672, keeps_records() ? 566 : 518, kit_rgb(255, 205, 70));
    const uint32_t white = kit_rgb(240, 244, 255);
    const uint32_t gold = kit_rgb(255, 205, 70);
    char time[24], line[kMaxLineCharacters + 1];
    format_time(stage_passes, time, sizeof time);
    std::snprintf(line, sizeof line, "SHOTS %d   TIME %s   SCORE %08d", shots_fired, time,
                  std::clamp(stage_score, 0, kMaxStageScore));
    draw_centred(472, white, line);
    if (keeps_records()) {
        // A fewest-shots value of 0 is read as no earlier clear.
        if (fewest_shots_before == 0)
            std::snprintf(line, sizeof line, "FIRST CLEAR");
        else
            std::snprintf(line, sizeof line, "BEST BEFORE  %08d   FEWEST SHOTS %d",
                          std::clamp(best_score_before, 0, kMaxStageScore), fewest_shots_before);
        draw_centred(496, gold, line);
        const bool better_score = stage_score > best_score_before;
        // Needs an earlier clear; otherwise 0 would be the value compared against.
        const bool fewer_shots = fewest_shots_before != 0 && shots_fired < fewest_shots_before;
        // A first clear comes before the other verdicts. Example: with a best of 5000 and fewest
        // shots 12 before, a clear at 6000 with 12 shots gives "NEW BEST SCORE".
        const char* verdict = fewest_shots_before == 0 ? "A NEW RECORD"
                              : better_score && fewer_shots ? "NEW BEST SCORE AND FEWEST SHOTS"
                              : better_score               ? "NEW BEST SCORE"
                              : fewer_shots                ? "NEW FEWEST SHOTS"
                                                           : "NO NEW RECORD THIS TIME";
        // The verdict is green whenever any record was set, and white otherwise.
        draw_centred(520, better_score || fewer_shots || fewest_shots_before == 0 ? kit_rgb(140, 255, 90) : white,
                     verdict);
    }
    // The RETURN line moves up to 496 to take the place of the missing record lines.
    draw_centred(keeps_records() ? 544 : 496, kit_rgb(150, 158, 180),
                 stage_assisted ? "RETURN  go on      (played with assist)" : "RETURN  go on");
}

void draw_assist_tag() {
    if (!play_drawing || !stage_assisted) return;
    // Beside the balls-in-play read-out, where the panel is bare.
    kit_draw_box(892, 566, 1016, 594, kit_rgb(6, 8, 22), 1);
    kit_draw_box(892, 566, 1016, 594, kit_rgb(140, 255, 90), 0);
    kit_draw_text(930, 572, kit_rgb(140, 255, 90), "ASSIST");
}
