#!/usr/bin/env bash
# The replay reader's seeds must be replays the game still accepts: a seed
# recorded on a stage that has changed since is refused at its stage hash,
# and the fuzzer then never reaches the playing of a real file. Plays every
# .vrxr seed; each must end as it ended when it was recorded.
#   check_replay_seeds.sh GAME_DIR STAGE_TOOL CORPUS_DIR
# A stale seed of a built-in stage is renewed from the committed replay of
# that stage (tests/replays/stageNNN.vrxr, itself checked by the suite), or
# recorded anew in a game folder with
# `vrexion-stage autoplay --record FILE System/Data_NN.vrex`.
set -uo pipefail
game_dir=$1 tool=$2 corpus=$3
cd "$game_dir" || exit 2
status=0 count=0
for seed in "$corpus"/*.vrxr; do
  [ -e "$seed" ] || continue
  count=$((count + 1))
  if ! "$tool" replay "$seed" > /dev/null; then
    echo "stale fuzz seed: $seed (see the top of $0 for how to renew it)" >&2
    status=1
  fi
done
[ $count -gt 0 ] || { echo "no replay seeds in $corpus" >&2; status=1; }
exit $status
