#!/usr/bin/env bash
# The demo's hot-spots under a real pointer and keyboard: the Back button lights up under the
# pointer, darkens while held, returns to normal when dragged off (and letting go there does
# nothing); Shift+Tab from the address box reaches the exit picture (its focus ring) and the
# last jump button (drawn outline), Enter opens that button's page and Space on the exit picture
# ends the program.
source "$(dirname "$0")/../lib.sh"
source "$(dirname "$0")/skinlib.bash"
e2e_setup
e2e_install_default
e2e_start
wid=$(skin_wait_main)
e2e_wait_log "page loaded:"
skin_wait_splash_gone
read -r wx wy _ _ < <(skin_geometry "$wid")

# The colour at a point of the window, as "#rrggbb".
colour_at()
{
    e2e_screenshot "$E2E_DIR/screen.png"
    convert "$E2E_DIR/screen.png" -format "%[hex:p{$((wx + $1)),$((wy + $2))}]" info: | cut -c1-6 | tr 'A-F' 'a-f' | sed 's/^/#/'
}
expect_colour()
{
    local dx=$1 dy=$2 want=$3 what=$4
    local got deadline=$((SECONDS + 20))
    while got=$(colour_at "$dx" "$dy"); [ "$got" != "$want" ]; do
        [ "$SECONDS" -lt "$deadline" ] || e2e_fail "$what: $got at ($dx,$dy), expected $want"
        sleep 0.2
    done
}
# Inside the Back disc, above its glyph (the button is at 20,14, 32 x 32).
bx=36 by=20
expect_colour $bx $by "#5d7bb5" "Back at rest"
xdotool mousemove --sync $((wx + bx)) $((wy + by))
expect_colour $bx $by "#86a3dc" "Back under the pointer"
xdotool mousedown 1
expect_colour $bx $by "#3d5a94" "Back held"
before=$(grep -c -x "vornaly.browse: GoBack" "$E2E_LOG" || true)
xdotool mousemove --sync $((wx + 380)) $((wy + 8))
expect_colour $bx $by "#5d7bb5" "Back dragged off"
xdotool mouseup 1
sleep 1
[ "$(grep -c -x "vornaly.browse: GoBack" "$E2E_LOG" || true)" = "$before" ] || e2e_fail "a release off the button went back"

# Into the address box, then backwards through the hot-spots.
skin_click "$wid" 400 29
e2e_key "$wid" shift+Tab
expect_colour 728 15 "#ffd54f" "the exit picture's focus ring"
e2e_key "$wid" shift+Tab
e2e_key "$wid" Return
e2e_wait_log "pages/about.htm"
e2e_key "$wid" Tab
e2e_key "$wid" space
e2e_wait_exit
[ "$E2E_STATUS" = 0 ] || e2e_fail "exit status $E2E_STATUS"
e2e_pass
