#!/usr/bin/env bash
# Builds the release configuration and starts the game.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"

bash scripts/setup.sh
cmake --workflow --preset release

GAME="$ROOT/build/release/Game/Tallowmere.exe"
if [[ ! -f "$GAME" ]]; then
    echo "play: the engine is built, but the game program does not exist yet; nothing to start."
    exit 0
fi
source scripts/wine-env.sh
source scripts/display.sh
source scripts/wine-session.sh
trap 'stop_wine; stop_display' EXIT
wine "$GAME" "$@"
