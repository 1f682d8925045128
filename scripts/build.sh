#!/usr/bin/env bash
# Configures (once) and builds the whole project into build/ (or $BUILD_DIR).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} >/dev/null
fi
# The moc step does not notice source files that appeared since it last ran;
# forgetting its stamps makes it look again (it only regenerates what changed).
find "$build" -path '*_autogen/timestamp' -delete 2>/dev/null || true
cmake --build "$build" -- -j"$(nproc)" ${BUILD_TARGETS:-}
