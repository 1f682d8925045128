#!/usr/bin/env bash
# Opens the voucher-setting screen under the host shell, on the embedded
# database with demo data (in-process server for 127.0.0.1).
#   run.sh [--user ID] [--company CODE] [--codepage 936|950|437]
#          [--server HOST[:PORT]] [--screenshot FILE] [--verbose]
#   run.sh server [--listen ADDRESS] [--port PORT]
#                     starts the srvis01s daemon on the embedded database
#                     (default 127.0.0.1 and 2110, or QX_LISTEN and QX_PORT)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=${BUILD_DIR:-$root/build}/bin
runtime=${QX_RUNTIME_DIR:-$root/runtime}

verbose=""; user=ADMIN; company=DEMO; codepage=936; server=127.0.0.1; screenshot=""; mode=screen
listen=${QX_LISTEN:-127.0.0.1}; port=${QX_PORT:-2110}; server_option=""
need_value() { [ $# -ge 2 ] || { echo "run.sh: $1 needs a value (see run.sh --help)" >&2; exit 2; }; }
while [ $# -gt 0 ]; do
  case "$1" in
    --user|--company|--codepage|--server|--screenshot|--listen|--port) need_value "$@" ;;
  esac
  case "$1" in
    server) mode=server; shift ;;
    --listen) listen=$2; server_option=$1; shift 2 ;;
    --port) port=$2; server_option=$1; shift 2 ;;
    --user) user=$2; shift 2 ;;
    --company) company=$2; shift 2 ;;
    --codepage) codepage=$2; shift 2 ;;
    --server) server=$2; shift 2 ;;
    --screenshot) screenshot=$2; shift 2 ;;
    --verbose) verbose=--verbose; shift ;;
    -h|--help) sed -n '2,8p' "$0"; exit 0 ;;
    *) echo "run.sh: unknown option $1 (see run.sh --help)" >&2; exit 2 ;;
  esac
done
if [ "$mode" = screen ] && [ -n "$server_option" ]; then
  echo "run.sh: $server_option belongs to 'run.sh server'; the client takes --server HOST[:PORT]" >&2
  exit 2
fi
# HOST:PORT (a bare IPv6 address has more than one colon and no port).
server_port=${QX_PORT:-2110}
if [[ "$server" =~ ^([^:]+):([0-9]+)$ ]]; then
  server=${BASH_REMATCH[1]}; server_port=${BASH_REMATCH[2]}
fi

"$root/scripts/setup-runtime.sh" "$runtime" "$bin" --codepage "$codepage" --server "$server" --server-port "$server_port"
export QX_REGISTRY="$runtime/registry.ini"

if [ "$mode" = server ]; then
  exec "$bin/srvis01s" --config "$runtime/server/StagehandS.ini" --listen "$listen" --port "$port"
fi

args=(KPVI42C --module-dir "$bin" --user "$user" --company "$company" --login3 "$company" $verbose)
if [ -n "$screenshot" ]; then
  QT_QPA_PLATFORM=offscreen exec "$bin/stagehand" "${args[@]}" --screenshot "$screenshot"
fi
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display is available. Run ./run.sh --screenshot FILE to open the screen off-screen and write a PNG of it." >&2
  exit 1
fi
exec "$bin/stagehand" "${args[@]}"
