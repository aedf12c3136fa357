#!/usr/bin/env bash
# Memory under a header flood: a fresh server on SQLite, then CONNECTIONS connections at once
# (default 64), each sending a request head of up to 20,000 header lines of 8 KiB (160 MiB)
# until the server cuts it off. Prints the server's resident memory before, at its peak and
# after, and whether a health check is still answered. Usage: header-flood.sh BUILD_DIR [N]
set -euo pipefail
build=$1
connections=${2:-64}
work=$(mktemp -d /tmp/kestrix-flood-XXXXXX)
server_pid=""
cleanup() {
  [[ -n "$server_pid" ]] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
cat >"$work/server.json" <<JSON
{"version": 1, "server_key": "flood-key-12345", "token_secret": "$(head -c 32 /dev/urandom | od -An -tx1 | tr -d ' \n')",
 "leaderboards": [{"id": "player_cash"}], "log_requests": false}
JSON
"$build/kestrix-server" --host 127.0.0.1 --port 0 --data-dir "$work" --config "$work/server.json" >"$work/server.log" 2>&1 &
server_pid=$!
port=""
for _ in $(seq 1 500); do
  port=$(grep -o '"port":[0-9]*' "$work/server.log" 2>/dev/null | head -1 | cut -d: -f2 || true)
  [[ -n "$port" ]] && break
  sleep 0.01
done
python3 - "$port" "$connections" "$server_pid" <<'PY'
import socket, sys, threading, time
port, connections, pid = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
def rss():
    for line in open(f"/proc/{pid}/status"):
        if line.startswith("VmRSS:"):
            return int(line.split()[1]) // 1024
peak = [0]
sent = [0]
lock = threading.Lock()
def flood():
    s = socket.create_connection(("127.0.0.1", port))
    line = b"X-Flood: " + b"a" * 8192 + b"\r\n"
    total = 0
    try:
        s.sendall(b"GET /healthcheck HTTP/1.1\r\nHost: f\r\n")
        for _ in range(20000):
            s.sendall(line)
            total += len(line)
    except OSError:
        pass
    with lock:
        sent[0] += total
    s.close()
before = rss()
threads = [threading.Thread(target=flood) for _ in range(connections)]
for t in threads: t.start()
while any(t.is_alive() for t in threads):
    peak[0] = max(peak[0], rss())
    time.sleep(0.005)
for t in threads: t.join()
time.sleep(0.5)
after = rss()
s = socket.create_connection(("127.0.0.1", port))
s.sendall(b"GET /healthcheck HTTP/1.1\r\nHost: f\r\n\r\n")
answer = s.recv(200).split(b"\r\n")[0].decode()
print(f"header flood: {connections} connections sent {sent[0] // (1024 * 1024)} MiB before being cut off; "
      f"server resident memory {before} MiB before, {peak[0]} MiB at the peak, {after} MiB after; "
      f"health check: {answer}")
PY
echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
