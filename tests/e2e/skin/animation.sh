#!/usr/bin/env bash
# The demo skin's animated pictures move on screen: the opening picture while it is shown, then
# the spinning reload button and the About plate on the window. Closing the program while they
# play ends it with status 0.
source "$(dirname "$0")/../lib.sh"
source "$(dirname "$0")/skinlib.bash"
e2e_setup
e2e_install_default
# The opening picture stays 8 s instead of 2, so that a slow machine still sees it move.
sed -i '/^\[Openning Pic\]/,/^\[/ s/^2=2$/2=8/' "$E2E_APP/skins/default/Skin.kzp"
grep -q -x '2=8' "$E2E_APP/skins/default/Skin.kzp" || e2e_fail "the splash time was not set"

# The pixels (not the PNG file, which carries a time stamp) of an area of a window.
area_pixels()
{
    local wid=$1 dx=$2 dy=$3 w=$4 h=$5
    read -r x y _ _ < <(skin_geometry "$wid") || return 1
    import -window root -crop "${w}x${h}+$((x + dx))+$((y + dy))" +repage -depth 8 RGB:- 2>/dev/null | md5sum
}

# Watches an area until it shows something other than it first did; false once seconds pass
# (or, with a condition, once that fails).
area_moves()
{
    local seconds=$1 wid=$2 dx=$3 dy=$4 w=$5 h=$6 first now
    first=$(area_pixels "$wid" "$dx" "$dy" "$w" "$h") || return 1
    local deadline=$((SECONDS + seconds))
    while [ "$SECONDS" -lt "$deadline" ]; do
        now=$(area_pixels "$wid" "$dx" "$dy" "$w" "$h") || return 1
        [ "$now" != "$first" ] && return 0
        sleep 0.1
    done
    return 1
}

e2e_start
splash=$(e2e_wait_window "SplashWin")
# The three dots under the title light one after the other.
area_moves 8 "$splash" 150 130 60 20 || e2e_fail "the opening picture does not move"
e2e_log "the opening picture moves"

wid=$(skin_wait_main)
skin_wait_splash_gone
xdotool mousemove 0 0
# Places as the skin gives them, tops less BaseTOP 20.
area_moves 20 "$wid" 100 14 32 32 || e2e_fail "the reload button does not spin"
area_moves 20 "$wid" 520 456 96 26 || e2e_fail "the About plate does not shine"
e2e_log "the reload button and the About plate move"

skin_click "$wid" 728 30
e2e_wait_exit
[ "$E2E_STATUS" = 0 ] || e2e_fail "exit status $E2E_STATUS"
e2e_pass
