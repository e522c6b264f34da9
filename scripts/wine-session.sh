# Sourced after wine-env.sh and display.sh: keeps one wineserver and the
# desktop process alive for a run, with their output detached from the
# caller's pipes (ctest waits for every holder of a test's output to close).
# A server that is running already, such as the one the build's content
# tools leave for a few seconds, serves the run instead (wineserver then
# exits with 2): the desktop process keeps it alive.
wineserver -p || (($? == 2))
wine explorer.exe /desktop >/dev/null 2>&1 </dev/null &
for _ in $(seq 100); do
    pgrep -f 'explorer.exe /desktop' >/dev/null && break
    sleep 0.1
done
stop_wine() { wineserver -k 2>/dev/null || true; }
