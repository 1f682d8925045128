#!/usr/bin/env bash
# Builds every test with AddressSanitizer and UndefinedBehaviorSanitizer into
# a folder of their own (build-sanitize/, or $SANITIZE_BUILD_DIR) and runs
# them; the tests with widgets draw off-screen, so none needs a display. Any
# report fails the run. The benchmarks are left out: they measure, they do
# not check.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${SANITIZE_BUILD_DIR:-$root/build-sanitize}
"$root/scripts/setup.sh"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQX_SANITIZE=ON -DQX_BENCHMARKS=OFF \
  -DQX_WERROR="${QX_WERROR:-OFF}" >/dev/null
cmake --build "$build" -- -j"$(nproc)"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=0:detect_stack_use_after_return=1:strict_string_checks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/scripts/lsan.supp}
cd "$build"
# The checks of the whole build's layout belong to the plain build.
ctest --output-on-failure -j"$(nproc)" -E '^architecture\.' "$@"
