#!/usr/bin/env bash
# Sets up, builds and runs every test.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
build=${BUILD_DIR:-$root/build}
export QT_QPA_PLATFORM=offscreen
# Tests that need PostgreSQL get a throw-away cluster; without it they run on SQLite only.
if [ -x "$root/scripts/pg-test-cluster.sh" ] && [ -z "${QX_NO_POSTGRES:-}" ]; then
  eval "$("$root/scripts/pg-test-cluster.sh" start)"
  trap '"$root/scripts/pg-test-cluster.sh" stop' EXIT
fi
cd "$build"
ctest --output-on-failure -j"$(nproc)" "$@"
