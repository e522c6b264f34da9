#!/usr/bin/env bash
# Builds the checked configuration and runs every test under Wine.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"

bash scripts/setup.sh
source scripts/wine-env.sh
source scripts/display.sh
source scripts/wine-session.sh
trap 'stop_wine; stop_display' EXIT
cmake --workflow --preset test
