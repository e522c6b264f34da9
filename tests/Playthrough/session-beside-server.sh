#!/usr/bin/env bash
# The play command opens its Wine session right after a build whose content
# tools may leave a wineserver running for a few seconds: the session must
# go on with that server. A private prefix keeps the test's server apart
# from the one of the test run; no program is started.
set -euo pipefail
ROOT="$1"
prefix="$(mktemp -d)"
export WINEPREFIX="$prefix"
trap 'wineserver -k 2>/dev/null || true; rm -rf "$prefix"' EXIT
wineserver -p5
wine() { :; }
pgrep() { return 0; }
source "$ROOT/scripts/wine-session.sh"
echo "session opened beside a running server"
