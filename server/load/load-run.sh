#!/usr/bin/env bash
# The load goals on this machine: a fresh server on SQLite or on a throwaway PostgreSQL
# cluster, then kestrix-load with the given arguments (default: 200 players x 50 requests
# per phase). Usage: load-run.sh BUILD_DIR sqlite|postgresql [kestrix-load arguments...]
set -euo pipefail
build=$1
backend=$2
shift 2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d /tmp/kestrix-load-XXXXXX)
chmod 711 "$work"  # the cluster inside runs as nobody when we are root
server_pid=""
cleanup() {
  [[ -n "$server_pid" ]] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null || true
  [[ -d "$work/pg" ]] && "$here/pg-cluster.sh" stop "$work/pg"
  rm -rf "$work"
}
trap cleanup EXIT
db="sqlite:$work/kestrix.db"
[[ $backend == postgresql ]] && db=$("$here/pg-cluster.sh" start "$work/pg")
# Simulated players send far faster than people, and all come from one address: the
# per-player, per-address and new-account limits are raised for them (the connection limits
# stay the server's defaults unless KESTRIX_LOAD_LIMITS adds to them, as for --idle/--slow).
cat >"$work/server.json" <<JSON
{"version": 1, "server_key": "load-key-12345", "token_secret": "$(head -c 32 /dev/urandom | od -An -tx1 | tr -d ' \n')",
 "leaderboards": [{"id": "player_cash", "sort_order": "desc", "operator": "best"}],
 "limits": {"player_rate_per_sec": 100000, "player_burst": 100000, "address_rate_per_sec": 100000, "address_burst": 100000,
            "new_accounts_per_address_per_hour": 1000000${KESTRIX_LOAD_LIMITS:+, $KESTRIX_LOAD_LIMITS}},
 "db_pool": 48, "log_requests": true}
JSON
"$build/kestrix-server" --host 127.0.0.1 --port 0 --data-dir "$work" --db "$db" --config "$work/server.json" >"$work/server.log" 2>&1 &
server_pid=$!
port=""
for _ in $(seq 1 500); do
  port=$(grep -o '"port":[0-9]*' "$work/server.log" 2>/dev/null | head -1 | cut -d: -f2 || true)
  [[ -n "$port" ]] && break
  sleep 0.01
done
echo "backend: $backend"
"$build/kestrix-load" --url "http://127.0.0.1:$port" --server-key load-key-12345 "$@"
