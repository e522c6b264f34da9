# Sourced after wine-env.sh and display.sh: keeps one wineserver and the
# desktop process alive for a run, with their output detached from the
# caller's pipes (ctest waits for every holder of a test's output to close).
# A server that is running already (wineserver then exits with 2), such as
# the one the build's content tools leave for a few seconds or another run's,
# serves this run too; stop_wine then ends only this run's desktop process,
# never a server the run did not start.
WINE_SERVER_STARTED=0
wineserver -p && WINE_SERVER_STARTED=1 || (($? == 2))
wine explorer.exe /desktop >/dev/null 2>&1 </dev/null &
WINE_DESKTOP_PID=$!
for _ in $(seq 100); do
    pgrep -f 'explorer.exe /desktop' >/dev/null && break
    sleep 0.1
done
stop_wine() {
    if ((WINE_SERVER_STARTED)); then
        wineserver -k 2>/dev/null || true
    else
        kill "$WINE_DESKTOP_PID" 2>/dev/null || true
    fi
}
