#!/usr/bin/env bash
# Builds the release game folder and starts the game under Wine on the
# user's display. Without a display it says so and plays the game along the
# playthrough route under Xvfb instead, with screenshots of the way.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"

bash scripts/setup.sh
cmake --preset release
cmake --build build/release --target GameFolder PlayDriver TessaryViewer

GAME="$ROOT/build/release/Game/Tallowmere.exe"
if [[ -n "${DISPLAY:-}" ]]; then
    source scripts/wine-env.sh
    source scripts/wine-session.sh
    trap 'stop_wine' EXIT
    wine "$GAME" "$@"
    exit 0
fi

echo "play: no display is set, so the game cannot be shown; playing it along the playthrough route under Xvfb."
SHOTS="$ROOT/build/release/artefacts/playthrough"
mkdir -p "$SHOTS"
# Sound and music play into ALSA's null device.
export QZ_EXTRA_DLL_OVERRIDES="winepulse.drv=d"
export ALSA_CONFIG_PATH="$ROOT/tests/Audio/alsa-null.conf"
source scripts/wine-env.sh
source scripts/display.sh
source scripts/wine-session.sh
trap 'stop_wine; stop_display' EXIT
status=0
wine "$ROOT/build/release/Tools/PlayDriver/PlayDriver.exe" "Z:$GAME" "Z:$ROOT/tests/Playthrough/route.txt" "Z:$SHOTS" \
    || status=$?
if [[ $status -eq 0 ]]; then
    echo "play: the game was played from the title menu to the final screen; screenshots are in $SHOTS"
else
    echo "play: the playthrough failed (exit code $status); the screenshots taken so far are in $SHOTS"
fi
exit $status
