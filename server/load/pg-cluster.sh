#!/usr/bin/env bash
# A throwaway PostgreSQL cluster for load and crash runs: `pg-cluster.sh start DIR` prints the
# URL of a fresh cluster in DIR (initdb and pg_ctl from Debian's postgresql package, a free
# loopback port; as root it runs as the user nobody, since initdb refuses root);
# `pg-cluster.sh stop DIR` stops it and removes DIR.
set -euo pipefail
cmd=$1
dir=$2
bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1 || true)
as=()
if [[ $(id -u) -eq 0 ]]; then as=(runuser -u nobody --); fi
case $cmd in
  start)
    [[ -x "$bin/initdb" ]] || { echo "no PostgreSQL installed (scripts/install-deps installs it)" >&2; exit 77; }
    mkdir -p "$dir"
    [[ ${#as[@]} -gt 0 ]] && chown nobody "$dir"
    "${as[@]}" "$bin/initdb" -D "$dir/data" -A trust -U kestrix --no-sync -E UTF8 --locale=C >"$dir/setup.log" 2>&1
    port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
    "${as[@]}" "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
      -o "-p $port -k $dir -c listen_addresses=127.0.0.1 -c max_connections=400" start >>"$dir/setup.log" 2>&1
    echo "postgresql://kestrix@127.0.0.1:$port/postgres"
    ;;
  stop)
    "${as[@]}" "$bin/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null 2>&1 || true
    rm -rf "$dir"
    ;;
esac
