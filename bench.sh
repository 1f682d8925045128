#!/usr/bin/env bash
# Builds and runs every benchmark; prints one line per goal:
#     goal-name: measured (goal ≤ N)
# The full benchmark tables go to build-release/bench-logs/.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/setup.sh"
# A build folder of its own: build/ keeps the tests' configuration, and a
# folder is configured once, so sharing it would measure a debugging build.
build=${BUILD_DIR:-$root/build-release}
BUILD_DIR="$build" BUILD_TYPE=Release BUILD_TARGETS=benchmarks "$root/scripts/build.sh" >/dev/null
mkdir -p "$build/bench-logs"
export QT_QPA_PLATFORM=offscreen
# A throw-away PostgreSQL cluster for the benchmarks on PostgreSQL; without
# one they print "not measured".
if [ -z "${QX_BENCH_PG_CONFIG:-}" ] && cluster=$("$root/scripts/pg-test-cluster.sh" start 2>"$build/bench-logs/pg-cluster.log"); then
  eval "$cluster"
  trap '"$root/scripts/pg-test-cluster.sh" stop "$QX_TEST_PG_DIR"' EXIT
  export QX_BENCH_PG_CONFIG="$build/bench-logs/postgres.ini"
  printf '[DBE Setting]\nMainDBType=PostgreSQL\nMainDBName=%s\nMainServerName=%s:%s\nMainUserName=%s\n' \
    "$QX_TEST_PG_DB" "$QX_TEST_PG_HOST" "$QX_TEST_PG_PORT" "$QX_TEST_PG_USER" > "$QX_BENCH_PG_CONFIG"
fi
for program in "$build"/bin/bench_*; do
  name=$(basename "$program")
  "$program" "$@" > "$build/bench-logs/$name.log" 2>&1 || echo "$name failed: see $build/bench-logs/$name.log"
  grep -E '^[a-z0-9-]+: .*\(goal' "$build/bench-logs/$name.log" || true
done
