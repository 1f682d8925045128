#!/usr/bin/env bash
# Long fuzz runs of the grammar and the wire decoder with fresh seeds (CTest
# runs a short fixed-seed one). Usage: scripts/fuzz.sh [ITERATIONS [ROUNDS]]
# A failure prints its seed; QX_FUZZ_SEED=<seed> repeats it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
iterations=${1:-1000000}
rounds=${2:-4}
cmake --build "$build" --target server_sql_tests server_tcp_tests >/dev/null
for ((round = 1; round <= rounds; round++)); do
  seed=${QX_FUZZ_SEED:-$(od -An -N6 -tu8 /dev/urandom | tr -d ' ')}
  echo "round $round: seed $seed, $iterations inputs each"
  QX_FUZZ_SEED=$seed QX_FUZZ_ITERATIONS=$iterations "$build/bin/server_sql_tests" --gtest_filter='GrammarFuzz.*' --gtest_brief=1
  QX_FUZZ_SEED=$seed QX_FUZZ_ITERATIONS=$iterations "$build/bin/server_tcp_tests" --gtest_filter='WireFuzz.*' --gtest_brief=1
done
