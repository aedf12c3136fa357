#!/usr/bin/env bash
# Runs tests/web/browser_test.js against the browser build (see there).
#   tests/web/run-browser-tests.sh SERVER WEB_DIR DESKTOP_GAME OUT_DIR
# Exits 77 (skipped) when the web build, chromium or puppeteer-core is missing.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
cache="$("$here/../../scripts/install-web-deps" --print-cache)"
if ! command -v node >/dev/null 2>&1; then
  echo "SKIPPED: no node"
  exit 77
fi
rm -rf "$4"
mkdir -p "$4"
exec node "$here/browser_test.js" --server "$1" --web "$2" --desktop "$3" --out "$4" \
  --puppeteer "$cache/node/node_modules"
