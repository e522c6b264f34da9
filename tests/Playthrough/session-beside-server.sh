#!/usr/bin/env bash
# The play command opens its Wine session right after a build whose content
# tools may leave a wineserver running for a few seconds, and perhaps beside
# another run's session: it must go on with that server, and its end must
# leave the server to its owner. A session that starts its own server ends
# it. Private prefixes keep the test's servers apart from the one of the
# test run; no program is started.
set -euo pipefail
ROOT="$1"
prefixes=()
cleanup() {
    for prefix in "${prefixes[@]}"; do
        local pointer
        pointer="$(cat "$prefix/wineserver" 2>/dev/null || true)"
        WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true
        [[ -n "$pointer" ]] && rm -rf "${TMPDIR:-/tmp}/$pointer"
        rm -rf "$prefix"
    done
}
trap cleanup EXIT
wine() { :; }
pgrep() { return 0; }

# Whether a server runs for the prefix: starting another then fails with 2.
server_runs() {
    local status=0
    wineserver -p5 || status=$?
    ((status == 2))
}

session() { # prefix, then whether a server runs there before
    export WINEPREFIX="$1"
    if [[ "$2" == running ]]; then
        wineserver -p5
    fi
    source "$ROOT/scripts/wine-session.sh"
    stop_wine
    if [[ "$2" == running ]]; then
        server_runs || { echo "the session's end stopped a server it did not start"; exit 1; }
    else
        WINEPREFIX="$1" wineserver -k 2>/dev/null && { echo "the session's end left its own server running"; exit 1; }
    fi
    echo "session $2: opened and closed"
}

for state in running fresh; do
    prefix="$(mktemp -d)"
    prefixes+=("$prefix")
    (session "$prefix" "$state")
done
