#!/usr/bin/env bash
# Fuzzes the whole program, the recording reader with its replay, the
# typed-text decoder and the player's data readers: installs clang and
# libFuzzer when missing, builds the targets in build-fuzz/ and runs the
# program's for SECONDS (default 60) on a copy of the seed corpus with every
# core but one, then the recording reader's (on the real recordings of
# tests/replay/recordings), the decoder's and the data readers' for a tenth
# of that each (at least 10 s).
# Prints the executions, the coverage and where any crashing input was
# saved; exits 1 when a fuzzer found a crash. QUORVEL_FUZZ_WORKERS sets the
# number of workers.
#   scripts/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"

scripts/install-deps.sh --fuzz
for tool in clang clang++; do
  command -v "$tool" >/dev/null || { echo "fuzz: $tool is missing" >&2; exit 2; }
done

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"$(nproc)"

workers="${QUORVEL_FUZZ_WORKERS:-$(( $(nproc) > 1 ? $(nproc) - 1 : 1 ))}"
found=0

# fuzz NAME SECONDS SEED_DIR [FLAGS...]: one target on a fresh directory
# under build-fuzz/run/NAME, which the committed seeds are copied into.
fuzz() {
  local name=$1 time=$2 seeds=$3
  shift 3
  local run=build-fuzz/run/$name
  rm -rf "$run"
  mkdir -p "$run/corpus" "$run/crashes"
  cp "$seeds"/* "$run/corpus/"
  echo "fuzz: $name, $workers workers for $time s"
  local status=0
  "build-fuzz/tests/fuzz/$name" -fork="$workers" -max_total_time="$time" -timeout=30 \
    -rss_limit_mb=2048 -artifact_prefix="$run/crashes/" "$@" "$run/corpus" \
    >"$run/fuzz.log" 2>&1 || status=$?
  # The last progress line holds the executions and the coverage so far.
  local last executions coverage crashes
  last=$(grep -E '^#[0-9]+' "$run/fuzz.log" | tail -n 1 || true)
  executions=$(sed -nE 's/^#([0-9]+).*/\1/p' <<<"$last")
  coverage=$(sed -nE 's/.*(cov: [0-9]+ ft: [0-9]+).*/\1/p' <<<"$last")
  echo "fuzz: $name: ${executions:-0} executions, coverage ${coverage:-unknown}," \
       "$(find "$run/corpus" -type f | wc -l) inputs in $run/corpus"
  crashes=$(find "$run/crashes" -type f | sort)
  if [[ -n "$crashes" || $status -ne 0 ]]; then
    grep -E 'ERROR|broken rule|typed text:|player data:|SUMMARY' "$run/fuzz.log" | head -n 20 || true
    echo "fuzz: $name found a fault (status $status); the log is $run/fuzz.log; crashing inputs:"
    echo "${crashes:-  none saved}"
    echo "replay one with: build-fuzz/tests/fuzz/$name <input>"
    found=1
  fi
}

fuzz program_fuzz "$seconds" tests/fuzz/corpus -dict=tests/fuzz/keys.dict -max_len=8192
tenth=$(( seconds / 10 > 10 ? seconds / 10 : 10 ))
fuzz recording_fuzz "$tenth" tests/replay/recordings -max_len=8192
fuzz typed_text_fuzz "$tenth" tests/fuzz/typed_text_corpus -max_len=256
# Past the largest file a reader takes (16 kB), so that the bounds are tried.
fuzz data_fuzz "$tenth" tests/fuzz/data_corpus -max_len=20000

if [[ $found -ne 0 ]]; then
  exit 1
fi
echo "fuzz: nothing found"
