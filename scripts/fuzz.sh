#!/usr/bin/env bash
# Fuzzes the whole program: installs clang and libFuzzer when missing, builds
# the fuzz target in build-fuzz/ and runs it for SECONDS (default 60) on a
# copy of the seed corpus with every core but one. Prints the executions,
# the coverage and where any crashing input was saved; exits 1 when the
# fuzzer found a crash. QUORVEL_FUZZ_WORKERS sets the number of workers.
#   scripts/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"

scripts/install-deps.sh --fuzz
for tool in clang clang++; do
  command -v "$tool" >/dev/null || { echo "fuzz: $tool is missing" >&2; exit 2; }
done

CC=clang CXX=clang++ cmake -S . -B build-fuzz -DQUORVEL_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  >/dev/null
cmake --build build-fuzz -j"$(nproc)" --target program_fuzz

# The committed corpus stays as it is: the fuzzer grows a copy.
run=build-fuzz/run
rm -rf "$run"
mkdir -p "$run/corpus" "$run/crashes"
cp tests/fuzz/corpus/* "$run/corpus/"
workers="${QUORVEL_FUZZ_WORKERS:-$(( $(nproc) > 1 ? $(nproc) - 1 : 1 ))}"

echo "fuzz: $workers workers for $seconds s"
status=0
build-fuzz/tests/fuzz/program_fuzz -fork="$workers" -max_total_time="$seconds" \
  -dict=tests/fuzz/keys.dict -max_len=4096 -timeout=30 -rss_limit_mb=2048 \
  -artifact_prefix="$run/crashes/" "$run/corpus" >"$run/fuzz.log" 2>&1 || status=$?

# The last progress line holds the executions and the coverage so far.
last=$(grep -E '^#[0-9]+' "$run/fuzz.log" | tail -n 1 || true)
executions=$(sed -nE 's/^#([0-9]+).*/\1/p' <<<"$last")
coverage=$(sed -nE 's/.*(cov: [0-9]+ ft: [0-9]+).*/\1/p' <<<"$last")
echo "fuzz: ${executions:-0} executions, coverage ${coverage:-unknown} (edges and features of" \
     "the game and the headless kit), $(ls "$run/corpus" | wc -l) inputs in $run/corpus"
crashes=$(find "$run/crashes" -type f | sort)
if [[ -n "$crashes" || $status -ne 0 ]]; then
  grep -E 'ERROR|broken rule|SUMMARY' "$run/fuzz.log" | head -n 20 || true
  echo "fuzz: found a fault (status $status); the whole log is in $run/fuzz.log; crashing inputs:"
  echo "${crashes:-  none saved}"
  echo "replay one with: build-fuzz/tests/fuzz/program_fuzz <input>"
  exit 1
fi
echo "fuzz: nothing found"
