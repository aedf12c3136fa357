# shellcheck shell=bash
# A local kestrix-server for the game to play against, on a free loopback port, with its files
# (configuration, SQLite) in a folder of its own. Sourced by scripts/play and scripts/screenshots.
#
#   start_local_server SERVER_EXE DATA_DIR   sets local_server_url and local_server_key
#                                            (returns 1 when the server did not come up)
#   stop_local_server                        SIGTERM, then waits for it to finish
#
# The client key is made once and kept beside the server's data ("play-key", mode 600).

# shellcheck disable=SC2034  # read by the scripts that source this one
local_server_pid=""
local_server_url=""
local_server_key=""

start_local_server() {
  local exe="$1" dir="$2"
  mkdir -p "$dir"
  local log="$dir/server.log" key_file="$dir/play-key"
  [[ -s "$key_file" ]] || (umask 077; od -An -N16 -tx1 /dev/urandom | tr -d ' \n' > "$key_file")
  # The server's log names players and addresses: readable by its owner only.
  (umask 077; : > "$log")
  chmod 600 "$log"
  local_server_key="$(cat "$key_file")"
  "$exe" --host 127.0.0.1 --port 0 --data-dir "$dir" --server-key "$local_server_key" > "$log" 2>&1 &
  local_server_pid=$!
  local port=""
  for _ in $(seq 1 100); do
    port="$(grep -o '"listening".*"port":[0-9]*' "$log" 2>/dev/null | grep -o '"port":[0-9]*' | grep -o '[0-9]*$' || true)"
    [[ -n "$port" ]] && break
    kill -0 "$local_server_pid" 2>/dev/null || break
    sleep 0.1
  done
  if [[ -z "$port" ]]; then
    stop_local_server
    return 1
  fi
  local_server_url="http://127.0.0.1:$port"
}

stop_local_server() {
  if [[ -n "$local_server_pid" ]]; then
    kill -TERM "$local_server_pid" 2>/dev/null || true
    wait "$local_server_pid" 2>/dev/null || true
    local_server_pid=""
  fi
}
