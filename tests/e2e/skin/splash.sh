#!/usr/bin/env bash
# The opening picture is mapped for its seconds (2 in the demo) before the main window appears,
# shaped to its picture.
source "$(dirname "$0")/../lib.sh"
source "$(dirname "$0")/skinlib.bash"
e2e_setup
e2e_install_default
e2e_start
splash=$(e2e_wait_window "SplashWin")
shown=$(date +%s.%N)
read -r _ _ w h < <(skin_geometry "$splash")
[ "$w" = 360 ] && [ "$h" = 220 ] || e2e_fail "splash is ${w}x${h}, its picture 360x220"
xdotool search --onlyvisible --name "^Vornaly$" >/dev/null 2>&1 && e2e_fail "main window shown with the splash"
e2e_until 30 bash -c '! xdotool search --onlyvisible --name "^SplashWin$" >/dev/null 2>&1' || e2e_fail "splash stays"
gone=$(date +%s.%N)
e2e_wait_window "Vornaly" >/dev/null
stayed=$(awk -v a="$shown" -v b="$gone" 'BEGIN {printf "%.1f", b - a}')
awk -v s="$stayed" 'BEGIN {exit !(s >= 1.5 && s < 10)}' || e2e_fail "splash stayed ${stayed}s, not 2"
e2e_log "splash stayed ${stayed}s"
e2e_pass
