#!/usr/bin/env bash
# Configures (once) and builds the whole project into build/ (or $BUILD_DIR).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} -DQX_WERROR=${QX_WERROR:-OFF} >/dev/null
fi
# The moc step does not notice source files that appeared since it last ran:
# when the list of sources changed, forget its stamps so that it looks again.
sources=$( (cd "$root" && find src server suite shell tests bench \( -name "*.h" -o -name "*.cpp" \) 2>/dev/null || true) | sort | md5sum)
if [ "$sources" != "$(cat "$build/.source-list" 2>/dev/null)" ]; then
  find "$build" -path '*_autogen/timestamp' -delete 2>/dev/null || true
fi
cmake --build "$build" -- -j"$(nproc)" ${BUILD_TARGETS:-}
echo "$sources" > "$build/.source-list"
