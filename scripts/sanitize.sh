#!/usr/bin/env bash
# Builds the tests that need no screen with AddressSanitizer and
# UndefinedBehaviorSanitizer into a folder of their own (build-sanitize/, or
# $SANITIZE_BUILD_DIR) and runs them. Any report fails the run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${SANITIZE_BUILD_DIR:-$root/build-sanitize}
"$root/scripts/setup.sh"

targets=(lib_tests platform_tests query_tests display_tests dataset_tests dataset_server_tests lang_tests
         server_auth_tests server_core_tests server_sql_tests server_daemon_tests server_tcp_tests
         server_tcp_end_to_end_tests server_service_tests srvis01s srvis01s-admin)
labels='lib|platform|query|display|data|lang|server'

if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQX_SANITIZE=ON >/dev/null
fi
cmake --build "$build" -- -j"$(nproc)" "${targets[@]}"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=0:detect_stack_use_after_return=1:strict_string_checks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/scripts/lsan.supp}
cd "$build"
# The checks of the whole build's layout belong to the plain build.
ctest --output-on-failure -j"$(nproc)" -L "$labels" -E '^architecture\.' "$@"
