#!/usr/bin/env bash
# Line coverage of the game and of the kit's pure parts by the fuzz corpora:
# replays tests/fuzz/corpus, and any further directories of key scripts
# given (a fuzz run's grown corpus, say build-fuzz/run/program_fuzz/corpus),
# with the typed text of tests/fuzz/typed_text_corpus, under clang's
# source-based coverage in build-fuzz-coverage/, then prints the coverage by
# file and, with --lines, every line no input reached.
#   scripts/fuzz-coverage.sh [--lines] [DIRECTORY...]
set -euo pipefail
cd "$(dirname "$0")/.."
lines=0
if [[ "${1:-}" == "--lines" ]]; then
  lines=1
  shift
fi

scripts/install-deps.sh --fuzz
for tool in clang++ llvm-profdata-14 llvm-cov-14; do
  command -v "$tool" >/dev/null || { echo "fuzz-coverage: $tool is missing" >&2; exit 2; }
done

build=build-fuzz-coverage
cmake --preset fuzz-coverage >/dev/null
cmake --build --preset fuzz-coverage -j"$(nproc)" >/dev/null

rm -f "$build"/replay-*.profraw
LLVM_PROFILE_FILE="$build/replay-%p.profraw" "$build/tests/fuzz/program_replay" \
  tests/fuzz/corpus "$@" --typed-text tests/fuzz/typed_text_corpus >"$build/replay.log" || {
  echo "fuzz-coverage: an input broke a rule:" >&2
  grep -B1 "broken rule" "$build/replay.log" >&2
  exit 1
}
llvm-profdata-14 merge -sparse "$build"/replay-*.profraw -o "$build/replay.profdata"

# The game, and the kit's parts that hold no platform code.
sources=(game playfield display graphics/bgi.cpp graphics/canvas.cpp graphics/font.h
         graphics/keyqueue.cpp graphics/raster_line.h graphics/typed_text.cpp)
echo "fuzz-coverage: $(grep -c ' us per turn' "$build/replay.log") inputs replayed"
llvm-cov-14 report "$build/tests/fuzz/program_replay" -instr-profile="$build/replay.profdata" \
  -show-region-summary=false -show-branch-summary=false "${sources[@]}"
if [[ $lines -eq 1 ]]; then
  echo
  echo "Lines no input reached:"
  llvm-cov-14 show "$build/tests/fuzz/program_replay" -instr-profile="$build/replay.profdata" \
    -show-line-counts -format=text "${sources[@]}" |
    awk '/^\/.*:$/ { file = $0; next }
         $2 == "0|" || $2 ~ /^0\|/ { sub(/:$/, "", file); print file ":" $0 }'
fi
