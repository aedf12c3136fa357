#!/usr/bin/env bash
# Runs client-test.mjs with the official JavaScript client of the API against a fresh
# kestrix-server. The client package comes from the npm registry into the build folder once;
# without node or the registry the test is skipped (exit 77) with the reason.
set -euo pipefail
server_bin=$1
work=$2
here=$(cd "$(dirname "$0")" && pwd)
package="@heroiclabs/nakama-js@2.8.0"

if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  echo "SKIP: node and npm are not installed (scripts/install-deps installs them)"
  exit 77
fi
mkdir -p "$work"
if [[ ! -f "$work/node_modules/@heroiclabs/nakama-js/package.json" ]]; then
  # --ignore-scripts: nothing from the registry runs at install time.
  if ! (cd "$work" && npm install --no-audit --no-fund --ignore-scripts --loglevel=error "$package" >npm.log 2>&1); then
    echo "SKIP: cannot fetch $package from the npm registry (offline?); see $work/npm.log"
    exit 77
  fi
fi

data=$(mktemp -d)
log="$data/server.log"
key="js-client-test-key"
"$server_bin" --host 127.0.0.1 --port 0 --data-dir "$data" --server-key "$key" --workers 8 >"$log" 2>&1 &
pid=$!
cleanup() {
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  rm -rf "$data"
}
trap cleanup EXIT
port=""
for _ in $(seq 1 500); do
  port=$(grep -o '"port":[0-9]*' "$log" 2>/dev/null | head -1 | cut -d: -f2 || true)
  [[ -n "$port" ]] && break
  sleep 0.01
done
if [[ -z "$port" ]]; then
  echo "kestrix-server did not start:"
  cat "$log"
  exit 1
fi
node "$here/client-test.mjs" "$work/node_modules" "$port" "$key"
