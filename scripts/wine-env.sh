# Sourced: the environment of every Wine process of the project.
WINE_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export WINEPREFIX="$WINE_ROOT/build/wine"
export WINEARCH=win64
export WINEDEBUG="${WINEDEBUG:--all}"
# QZ_EXTRA_DLL_OVERRIDES (set by a test entry) is appended to the overrides.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d${QZ_EXTRA_DLL_OVERRIDES:+;$QZ_EXTRA_DLL_OVERRIDES}"
