#!/usr/bin/env bash
# Runs every drawing-speed benchmark (it builds nothing: build first with
# ./build.sh build) and prints one line per figure: its name, the reference
# measured in the same run where one is kept (the scalar reference
# blitters, the full-scan hit test), the figure and its goal. CPU times,
# medians of the repetitions.
#   bench/run.sh [BUILD_DIR]
set -uo pipefail
here=$(dirname "$(realpath "$0")")
build=$(realpath "${1:-$here/../build}")
bin="$build/bench/bin"
game="$build/game"
for program in "$bin/play_bench" "$bin/kit_bench" "$bin/startup_bench" "$bin/replay_bench" "$build/bin/vrexion-stage"; do
  [ -x "$program" ] || { echo "missing $program: build first (./build.sh build)" >&2; exit 2; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

line() { printf '%-58s | %-26s | %-24s | %s\n' "$1" "$2" "$3" "$4"; }

# The median row of benchmark NAME in FILE: "cpu_time unit counter=value ...".
median() { grep -E "^$1(/repeats:[0-9]+)?_median " "$2" | awk '{ out = $4 " " $5; for (i = 6; i <= NF; i++) if ($i ~ /=/) out = out " " $i; print out }'; }
# A counter's value from such a row, in milliseconds.
counter_ms() { echo "$1" | tr ' ' '\n' | grep "^$2=" | sed "s/^$2=//" | awk '{ v = $1; if (v ~ /ms$/) v = v + 0; else if (v ~ /us$/) v = v / 1000; else if (v ~ /m$/) v = v + 0; else v = v * 1000; printf "%.2f", v }'; }
to_ms() { awk -v t="$1" -v u="$2" 'BEGIN { f = u == "us" ? 0.001 : u == "ns" ? 1e-6 : u == "s" ? 1000 : 1; printf "%.2f", t * f }'; }

"$bin/play_bench" --benchmark_color=false \
  --benchmark_filter='effects_bomb_chain|effects_all_cells_breaking|play_frame_with_drawing/0|play_frame_logic/0|first_draw_of_a_backdrop' \
  > "$work/play.txt" 2> /dev/null
"$bin/kit_bench" --benchmark_color=false --benchmark_filter='BM_PlayFrameFad' \
  --benchmark_repetitions=5 --benchmark_report_aggregates_only=true > "$work/kit.txt" 2> /dev/null
"$bin/replay_bench" --benchmark_color=false > "$work/replay.txt" 2> /dev/null

line "figure" "reference (same run)" "now" "goal"
ref=$(median effects_bomb_chain/0 "$work/play.txt"); now=$(median effects_bomb_chain/1 "$work/play.txt")
line "bomb chain over 504 bombs, average / worst frame" \
  "$(counter_ms "$ref" s_per_frame) / $(counter_ms "$ref" worst_frame_s) ms" \
  "$(counter_ms "$now" s_per_frame) / $(counter_ms "$now" worst_frame_s) ms" "<= 10 / <= 15 ms"
ref=$(median effects_all_cells_breaking/0 "$work/play.txt"); now=$(median effects_all_cells_breaking/1 "$work/play.txt")
line "all 504 cells breaking (8064 pieces)" "$(to_ms $ref) ms" "$(to_ms $now) ms" "<= 1.0 ms"
ref=$(median BM_PlayFrameFaded/0 "$work/kit.txt"); now=$(median BM_PlayFrameFaded/1 "$work/kit.txt")
line "faded frame with 8064 pieces" "$(to_ms $ref) ms" "$(to_ms $now) ms" "<= 2.5 ms"
ref=$(median BM_PlayFrameFading/0 "$work/kit.txt"); now=$(median BM_PlayFrameFading/1 "$work/kit.txt")
line "  the same, brightness changing every frame" "$(to_ms $ref) ms" "$(to_ms $now) ms" ""
ref=$(median play_frame_with_drawing/0/0 "$work/play.txt"); now=$(median play_frame_with_drawing/0/1 "$work/play.txt")
line "999 balls over a full field, frame with drawing" "$(to_ms $ref) ms" "$(to_ms $now) ms" "<= 3 ms"
# A counter's value from such a row, in microseconds.
counter_us() { echo "$1" | tr ' ' '\n' | grep "^$2=" | sed "s/^$2=//" | awk '{ v = $1; if (v ~ /ms$/) v = v * 1000; else if (v ~ /us$/) v = v + 0; else if (v ~ /ns$/) v = v / 1000; else v = v * 1e6; printf "%.2f", v }'; }
for kind in "0:logic alone" "1:with drawing"; do
  ref=$(median "stage_passes_recorded/0/${kind%%:*}" "$work/replay.txt"); now=$(median "stage_passes_recorded/1/${kind%%:*}" "$work/replay.txt")
  line "a pass of stage 1 recorded as a replay, ${kind#*:}" "$(counter_us "$ref" s_per_pass) us (not recorded)" \
    "$(counter_us "$now" s_per_pass) us" "the cost, shown"
done
now=$(median recording_work_per_pass "$work/replay.txt")
line "recording's own work for one pass" "" "$(echo "$now" | awk '{ f = $2 == "ns" ? 1 : $2 == "us" ? 1e3 : $2 == "ms" ? 1e6 : 1e9; printf "%.0f ns", $1 * f }')" \
  "the cost, shown"
ref=$(median play_frame_logic/0/1 "$work/play.txt"); now=$(median play_frame_logic/0/0 "$work/play.txt")
ratio=$(awk -v r="$(to_ms $ref)" -v n="$(to_ms $now)" 'BEGIN { printf "%.1f", (n > 0 ? r / n : 0) }')
line "play logic alone, 999 balls at speed 25" "$(to_ms $ref) ms (full scan)" "$(to_ms $now) ms (${ratio}x)" \
  "<= 0.5 ms and >= 20x"
first_draw() { grep -E "^first_draw_of_a_backdrop/$1/iterations" "$work/play.txt" | awk '{ print $4, $5 }'; }
line "first draw of a backdrop (decoded then), PNG / JPEG" "" \
  "$(to_ms $(first_draw 0)) / $(to_ms $(first_draw 1)) ms" ""

# Headless play of stage 1 with drawing: passes per CPU second of the game
# passes, and the peak memory of the whole run.
cd "$game" || exit 2
/usr/bin/time -f '%M' -o "$work/rss.txt" "$build/bin/vrexion-stage" autoplay --draw System/Data_01.vrex > "$work/draw.txt" 2>&1
rate=$(awk '{ for (i = 1; i <= NF; i++) { if ($(i) == "passes,") p = $(i-1); if ($(i) == "play" && $(i+1) ~ /^[0-9.]+$/) c = $(i+1) } }
            END { printf "%.0f", (c > 0 ? p / c : 0) }' "$work/draw.txt")
line "headless passes per CPU second with drawing (stage 1)" "" "$rate" ">= 2500"
line "peak memory of a headless run through stage 1" "" "$(awk '{ printf "%.0f MB", $1 / 1024 }' "$work/rss.txt")" "<= 120 MB"
# Headless drawing is carried out only for frames that are read; the same
# run reading every frame pays for drawing them all, as a window does.
/usr/bin/time -f '%M' -o "$work/rss_read.txt" "$build/bin/vrexion-stage" autoplay --read-frames System/Data_01.vrex > "$work/read.txt" 2>&1
rate=$(awk '{ for (i = 1; i <= NF; i++) { if ($(i) == "passes,") p = $(i-1); if ($(i) == "play" && $(i+1) ~ /^[0-9.]+$/) c = $(i+1) } }
            END { printf "%.0f", (c > 0 ? p / c : 0) }' "$work/read.txt")
line "  the same, every frame read (drawn)" "" "$rate" ""
line "  its peak memory" "" "$(awk '{ printf "%.0f MB", $1 / 1024 }' "$work/rss_read.txt")" ""
cd - > /dev/null || exit 2

"$here/autoplay/run.sh" "$game" "$build/bin/vrexion-stage" > "$work/autoplay.txt" 2>&1
rate=$(grep '^summary:' "$work/autoplay.txt" | sed 's/.*), \([0-9]*\) passes per cpu second.*/\1/')
line "headless passes per CPU second without drawing (all 100)" "" "$rate" ">= 10000"

startup=$("$here/startup/run.sh" "$build" 9 | grep ', pack:' | sed 's/.*pack: //')
line "start-up to first frame from image.pack" "" "$startup" "<= 100 ms"
