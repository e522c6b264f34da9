#!/usr/bin/env bash
# Creates the private Wine prefix once: no crash dialog, no Mono or Gecko prompts.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$ROOT/scripts/wine-env.sh"

[[ -f "$WINEPREFIX/.initialised" ]] && exit 0
echo "setup: creating the Wine prefix"
mkdir -p "$WINEPREFIX"
wineboot -i >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
wineserver -w
touch "$WINEPREFIX/.initialised"
