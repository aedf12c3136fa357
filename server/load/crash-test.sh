#!/usr/bin/env bash
# kill -9 in the middle of a load run: kestrix-load plays PLAYERS players (recording every
# write the server acknowledged), the server is killed with SIGKILL a quarter of the way and started
# again on the same port and data; the players recover by logging in again and finish; then
# every acknowledged write is checked. Usage:
#   crash-test.sh BUILD_DIR sqlite|postgresql [PLAYERS] [REQUESTS]
set -euo pipefail
build=$1
backend=$2
players=${3:-200}
requests=${4:-50}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d /tmp/kestrix-crash-XXXXXX)
chmod 711 "$work"  # the cluster inside runs as nobody when we are root
server_pid=""
cleanup() {
  [[ -n "$server_pid" ]] && kill -9 "$server_pid" 2>/dev/null || true
  [[ -d "$work/pg" ]] && "$here/pg-cluster.sh" stop "$work/pg"
  rm -rf "$work"
}
trap cleanup EXIT

db="sqlite:$work/kestrix.db"
if [[ $backend == postgresql ]]; then
  if ! db=$("$here/pg-cluster.sh" start "$work/pg"); then
    echo "SKIP: no PostgreSQL cluster could be started"
    exit 77
  fi
fi
# The load tool plays far faster than people: the per-player limit is raised for it.
cat >"$work/server.json" <<JSON
{"version": 1, "server_key": "crash-test-key", "token_secret": "$(head -c 32 /dev/urandom | od -An -tx1 | tr -d ' \n')",
 "leaderboards": [{"id": "player_cash", "sort_order": "desc", "operator": "best"}],
 "limits": {"player_rate_per_sec": 100000, "player_burst": 100000, "address_rate_per_sec": 100000, "address_burst": 100000},
 "log_requests": true}
JSON
start_server() {
  "$build/kestrix-server" --host 127.0.0.1 --port "$1" --data-dir "$work" --db "$db" --config "$work/server.json" \
    >>"$work/server.log" 2>&1 &
  server_pid=$!
  for _ in $(seq 1 500); do
    if grep -q '"listening"' "$work/server.log" 2>/dev/null && [[ $(grep -c '"listening"' "$work/server.log") -ge $2 ]]; then return 0; fi
    sleep 0.01
  done
  echo "server did not start"; cat "$work/server.log"; exit 1
}
start_server 0 1
port=$(grep -o '"port":[0-9]*' "$work/server.log" | head -1 | cut -d: -f2)
"$build/kestrix-load" --url "http://127.0.0.1:$port" --server-key crash-test-key --players "$players" \
  --requests "$requests" --phases game --retry-seconds 60 --ledger "$work/ledger.json" --run-id crash >"$work/load.log" 2>&1 &
load_pid=$!
# The kill lands once a quarter of the run's requests have been answered (the server logs one
# line per request), however fast this machine plays them.
target=$((players * requests / 4))
for _ in $(seq 1 3000); do
  [[ $(grep -c '"msg":"request"' "$work/server.log" 2>/dev/null || true) -ge $target ]] && break
  kill -0 "$load_pid" 2>/dev/null || { echo "the load run ended before the kill"; cat "$work/load.log"; exit 1; }
  sleep 0.01
done
kill -9 "$server_pid"
wait "$server_pid" 2>/dev/null || true
echo "server killed with SIGKILL mid-run"
sleep 0.5
start_server "$port" 2
echo "server started again"
load_rc=0
wait "$load_pid" || load_rc=$?
cat "$work/load.log"
echo "(errors above are the requests refused while the server was down; each was retried)"
"$build/kestrix-load" --url "http://127.0.0.1:$port" --server-key crash-test-key --verify "$work/ledger.json"
kill "$server_pid"
wait "$server_pid" || true
server_pid=""
