#!/usr/bin/env bash
# Sets up, builds and opens the screen under the host shell.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
exec "$root/scripts/run-screen.sh" "$@"
