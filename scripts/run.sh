#!/usr/bin/env bash
# Installs what is missing, builds Vornaly into build/ and starts it on the bundled demo skin
# (build/skins/default, chosen by build/config.ini). Arguments are passed to the program.
# Without a display it runs on a virtual one (Xvfb), waits until the main window is shown with its
# first page, writes a screenshot of it, says where, and stops.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build -G Ninja
cmake --build build --target vornaly -j "$(nproc)"
# Qt WebEngine's sandbox refuses to run as root.
if [ "$(id -u)" -eq 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    exec build/vornaly "$@"
fi

shot="$PWD/build/vornaly-screenshot.png"
log="$PWD/build/vornaly-run.log"
echo "No display: running Vornaly on a virtual display (Xvfb)."
export SHOT="$shot" LOG="$log" QT_LOGGING_RULES="vornaly.*=true"
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
    build/vornaly "$@" >"$LOG" 2>&1 &
    pid=$!
    # The first page loads under the opening picture; the main window ("Vornaly", the opening
    # picture is "SplashWin") is mapped only after it. Wait for both, at most a minute.
    shown=""
    for _ in $(seq 1 300); do
        kill -0 "$pid" 2>/dev/null || break
        if grep -q "page loaded:" "$LOG" && xdotool search --onlyvisible --name "^Vornaly\$" >/dev/null 2>&1; then
            shown=yes
            break
        fi
        sleep 0.2
    done
    [ -n "$shown" ] && sleep 1   # let the window paint its page
    import -window root "$SHOT"
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    [ -n "$shown" ] || echo "The main window was not shown within a minute." >&2
' run "$@"
grep -E "page loaded:|message box:" "$log" || echo "The first page did not load; the log is $log"
echo "Screenshot of what Vornaly showed: $shot"
