#!/usr/bin/env bash
# Measures how hard each built-in stage is for a person: the autoplayer held
# to a person's limits plays it from seeds 1 to 30 (DIFFICULTY_SEEDS), each
# run in a process of its own, two runs at a time. A person here sees the
# balls 200 ms late (--reaction 8), holds the bar up to 32 pixels off where
# it means to (--aim-error 32), moves the mouse at most 30 pixels a pass,
# across the field in two thirds of a second (--mouse-step 30), and follows
# three balls, not eight (--balls 3).
#   difficulty_all.sh GAME_DIR STAGE_TOOL [FIRST [LAST]]
# Prints one line per stage:
#   NN System/Data_NN.vrex: difficulty D, C of R cleared, S shots, L of B balls lost in P passes
# where D is the balls the person took from the stock (its shots, S in all),
# the mean over the R runs in tenths, rounded in whole numbers so that every
# machine prints the same. A run that does not clear within three minutes,
# out of stock or out of time, counts as the whole stock (10 shots, or more
# where refills gave stock back); one that clears with no ball lost has
# spent only the three it plays with, or fewer where the stage gives balls.
# Exits 1 when a stage could not be played.
set -uo pipefail
game_dir=$1 tool=$2
first=${3:-1} last=${4:-100}
seeds=${DIFFICULTY_SEEDS:-30}
tool=$(realpath "$tool")
cd "$game_dir" || exit 2
jobs=${AUTOPLAY_JOBS:-2}

runs=$(for n in $(seq "$first" "$last"); do for seed in $(seq 1 "$seeds"); do echo "$n $seed"; done; done |
  xargs -P "$jobs" -n 2 sh -c '
    n=$(printf %02d "$1")
    line=$("$0" autoplay --reaction 8 --aim-error 32 --mouse-step 30 --balls 3 --seed "$2" System/Data_$n.vrex 2>&1)
    [ $? -le 1 ] || line="error: $line"
    echo "$n $2 $line"' "$tool")
echo "$runs" | sort -k1,1n -k2,2n | awk '
  function flush() {
    if (stage == "") return
    tenths = seeds > 0 ? int((10 * shots + int(seeds / 2)) / seeds) : 0
    printf "%s %s difficulty %d.%d, %d of %d cleared, %d shots, %d of %d balls lost in %d passes\n", stage, file,
           int(tenths / 10), tenths % 10, cleared, seeds, shots, lost, played, passes
  }
  $1 != stage { flush(); stage = $1; file = $3; cleared = seeds = shots = lost = played = passes = 0 }
  / error: / { bad = 1; print; next }
  { seeds++; spent = 0
    for (i = 1; i <= NF; i++) {
      if ($i == "passes,") passes += $(i-1)
      if ($i == "shots,") spent = $(i-1)
      if ($i == "balls" && $(i+1) == "lost") { lost += $(i-3); played += $(i-1) } }
    # A run that does not clear, out of stock or out of time, has cost the stock.
    if ($4 == "cleared") cleared++
    else if (spent < 10) spent = 10
    shots += spent }
  END { flush(); exit bad }'
