#!/usr/bin/env bash
# Runs a content tool during the build. It starts its own wineserver, detached
# from the build's output pipes, so the build does not wait for the server.
source "$(dirname "${BASH_SOURCE[0]}")/wine-env.sh"
wineserver -p5 >/dev/null 2>&1 </dev/null
exec wine "$@"
