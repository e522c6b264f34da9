#!/usr/bin/env bash
# Runs a content tool during the build. It starts its own wineserver, detached
# from the build's output pipes, so the build does not wait for the server.
# Wine's error lines are kept: they are shown when the tool fails, with its
# exit status. A tool that ends without a word of its own was not started by
# Wine; it is started once more.
source "$(dirname "${BASH_SOURCE[0]}")/wine-env.sh"
# Channels asked for by the caller stay on; the leading "-all" also keeps
# Debian's wine wrapper from adding lines of its own about wine32.
export WINEDEBUG="-all,$WINEDEBUG,err+all"

tool="$(basename "$1")"
errors="$(mktemp)"
trap 'rm -f "$errors"' EXIT

# Wine's own lines: its loader's "wine: ...", the server link and the
# debug channels ("0024:err:module:...", with +pid and +timestamp
# "12.345:0020:0024:trace:loaddll:...").
wine_line='^(wine: |wine client error|([0-9a-f.]+:)+(err|fixme|warn|trace):)'

run_tool() {
    wineserver -p5 >/dev/null 2>&1 </dev/null
    status=0
    wine "$@" 2>"$errors" || status=$?
}

# The tool ran when it said something of its own, or crashed in its own code.
tool_spoke() {
    grep -Evq "$wine_line" "$errors" || grep -q 'Unhandled' "$errors"
}

run_tool "$@"
if ((status != 0)) && ! tool_spoke; then
    cat "$errors" >&2
    echo "wine-tool: Wine did not start $tool (exit status $status, no word from the tool); starting it once more" >&2
    run_tool "$@"
fi
if ((status != 0)); then
    cat "$errors" >&2
    echo "wine-tool: $tool failed with exit status $status" >&2
    exit "$status"
fi
grep -Ev "$wine_line" "$errors" >&2 || true
