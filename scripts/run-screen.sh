#!/usr/bin/env bash
# Opens the voucher-setting screen under the host shell, on the embedded
# database with demo data (in-process server for 127.0.0.1).
#   run.sh [--user ID] [--company CODE] [--codepage 936|950|437]
#          [--server ADDRESS] [--screenshot FILE]
#   run.sh server     starts the srvis01s daemon on the embedded database
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=${BUILD_DIR:-$root/build}/bin
runtime=${QX_RUNTIME_DIR:-$root/runtime}

user=ADMIN; company=DEMO; codepage=936; server=127.0.0.1; screenshot=""; mode=screen
while [ $# -gt 0 ]; do
  case "$1" in
    server) mode=server; shift ;;
    --user) user=$2; shift 2 ;;
    --company) company=$2; shift 2 ;;
    --codepage) codepage=$2; shift 2 ;;
    --server) server=$2; shift 2 ;;
    --screenshot) screenshot=$2; shift 2 ;;
    -h|--help) sed -n '2,7p' "$0"; exit 0 ;;
    *) echo "run.sh: unknown option $1 (see run.sh --help)" >&2; exit 2 ;;
  esac
done

"$root/scripts/setup-runtime.sh" "$runtime" "$bin" --codepage "$codepage" --server "$server"
export QX_REGISTRY="$runtime/registry.ini"

if [ "$mode" = server ]; then
  exec "$bin/srvis01s" --config "$runtime/server/StagehandS.ini" --port "${QX_PORT:-2110}"
fi

args=(KPVI42C --module-dir "$bin" --user "$user" --company "$company" --login3 "$company")
if [ -n "$screenshot" ]; then
  QT_QPA_PLATFORM=offscreen exec "$bin/stagehand" "${args[@]}" --screenshot "$screenshot"
fi
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display is available. Run ./run.sh --screenshot FILE to open the screen off-screen and write a PNG of it." >&2
  exit 1
fi
exec "$bin/stagehand" "${args[@]}"
