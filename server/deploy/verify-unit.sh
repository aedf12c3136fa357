#!/usr/bin/env bash
# Runs `systemd-analyze verify` on the unit, pointed at a built binary (the unit names the
# installed path, which a build tree does not have). Exit 77 (skipped) without systemd-analyze.
# Usage: verify-unit.sh UNIT BINARY
set -euo pipefail
unit=$1
binary=$2
if ! command -v systemd-analyze >/dev/null 2>&1; then
  echo "verify-unit: systemd-analyze is not installed; the unit was not checked"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sed "s|^ExecStart=/usr/local/bin/kestrix-server|ExecStart=$binary|" "$unit" >"$work/kestrix-server.service"
# Only what the unit itself gets wrong counts: the verifier also reports on units of this
# machine the file names (network-online.target, postgresql.service), which a test machine
# may lack or configure differently.
out=$(SYSTEMD_LOG_LEVEL=warning systemd-analyze verify --man=no "$work/kestrix-server.service" 2>&1 || true)
problems=$(grep -F "kestrix-server.service" <<<"$out" || true)
if [[ -n "$problems" ]]; then
  echo "$out"
  exit 1
fi
echo "verify-unit: systemd-analyze accepts the unit${out:+ (about other units: $out)}"
