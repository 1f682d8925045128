#!/usr/bin/env bash
# A throw-away PostgreSQL cluster for the server tests.
#
#   eval "$(scripts/pg-test-cluster.sh start)"   creates and starts a cluster in a
#       temporary folder on a free loopback port, creates the test database and
#       prints the export lines (QX_TEST_PG_HOST, QX_TEST_PG_PORT, QX_TEST_PG_USER,
#       QX_TEST_PG_DB, and QX_TEST_PG_DIR for stop)
#   scripts/pg-test-cluster.sh stop [DIR]       stops the cluster of QX_TEST_PG_DIR
#       (or DIR) and removes its folder; doing nothing when there is none
#
# Installs nothing (scripts/setup.sh lists postgresql) and never touches the
# system's own cluster. The cluster is thrown away after the run, so it keeps
# nothing safe from a crash of the machine: no fsync, no full page writes, and
# a commit does not wait for its log to be written (synchronous_commit=off);
# none of this changes what a transaction sees, only what a power cut loses.
# As root the server runs as the postgres user, since PostgreSQL refuses to
# run as root. Messages go to standard error; only the
# export lines go to standard output.
set -euo pipefail

marker=.qx-pg-test-cluster

log() { echo "pg-test-cluster: $*" >&2; }

pg_bin() {
  local dir
  for dir in $(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V -r); do
    if [ -x "$dir/initdb" ] && [ -x "$dir/pg_ctl" ]; then echo "$dir"; return 0; fi
  done
  return 1
}

# Runs a command as the cluster's owner.
as_owner() {
  if [ "$(id -u)" -ne 0 ]; then
    "$@"
  elif command -v runuser >/dev/null; then
    runuser -u postgres -- "$@"
  else
    su postgres -s /bin/sh -c "$(printf '%q ' "$@")"
  fi
}

port_is_free() {
  ! (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

start() {
  local bin dir port tries=0
  if ! bin=$(pg_bin); then
    log "no PostgreSQL server binaries under /usr/lib/postgresql (run scripts/setup.sh)"
    return 1
  fi
  if [ "$(id -u)" -eq 0 ] && ! id postgres >/dev/null 2>&1; then
    log "running as root but there is no postgres user to run the server"
    return 1
  fi
  dir=$(mktemp -d "${TMPDIR:-/tmp}/qx-pg-test.XXXXXX")
  touch "$dir/$marker"
  chmod 755 "$dir"
  [ "$(id -u)" -eq 0 ] && chown postgres: "$dir"
  if ! as_owner "$bin/initdb" -D "$dir/data" -U postgres -A trust -E UTF8 --no-locale >"$dir/initdb.log" 2>&1; then
    log "initdb failed:"; cat "$dir/initdb.log" >&2
    rm -rf "$dir"
    return 1
  fi
  while :; do
    port=$(( 20000 + (RANDOM * 32768 + RANDOM) % 40000 ))
    tries=$((tries + 1))
    if port_is_free "$port" &&
       as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
         -o "-c listen_addresses=127.0.0.1 -p $port -c unix_socket_directories=$dir -c fsync=off -c full_page_writes=off -c synchronous_commit=off -c max_connections=200" \
         start >/dev/null 2>&1; then
      break
    fi
    if [ "$tries" -ge 10 ]; then
      log "the server did not start:"; tail -n 20 "$dir/server.log" >&2 || true
      rm -rf "$dir"
      return 1
    fi
  done
  if ! as_owner "$bin/createdb" -h 127.0.0.1 -p "$port" -U postgres qxtest >/dev/null 2>"$dir/createdb.log"; then
    log "createdb failed:"; cat "$dir/createdb.log" >&2
    stop "$dir"
    return 1
  fi
  log "cluster in $dir on 127.0.0.1:$port"
  echo "export QX_TEST_PG_HOST=127.0.0.1 QX_TEST_PG_PORT=$port QX_TEST_PG_USER=postgres QX_TEST_PG_DB=qxtest QX_TEST_PG_DIR=$dir"
}

stop() {
  local dir=${1:-${QX_TEST_PG_DIR:-}} bin
  [ -n "$dir" ] || return 0
  # Only folders this script made are ever removed.
  [ -f "$dir/$marker" ] || { [ -d "$dir" ] && log "$dir is not a test cluster; left alone"; return 0; }
  if [ -d "$dir/data" ] && bin=$(pg_bin); then
    as_owner "$bin/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$dir"
}

case "${1:-}" in
  start) start ;;
  stop) stop "${2:-}" ;;
  *) echo "usage: $0 start|stop [DIR]" >&2; exit 2 ;;
esac
