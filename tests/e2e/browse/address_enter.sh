#!/usr/bin/env bash
# An address typed into the address box opens with Return or keypad Enter, as typed with xdotool:
# after a click into the box, and after Ctrl+L from the page.
source "$(dirname "$0")/pages.inc"
e2e_setup_program
e2e_colour_skin

e2e_start
e2e_wait_log "page loaded: file://$skin/pages/green.htm"
wid=$(e2e_wait_window "Vornaly")
px=200 py=200

# The address box: left 230, top 36 - 20, 470 x 26.
xdotool mousemove --window "$wid" 400 29 click 1
e2e_key "$wid" ctrl+a
xdotool type --delay 20 "file://$skin/pages/blue.htm"
e2e_key "$wid" Return
e2e_wait_log "vornaly.browse: navigateTo file://$skin/pages/blue.htm"
e2e_wait_log "page loaded: file://$skin/pages/blue.htm"
e2e_wait_pixel "$wid" $px $py '#0000C0'

xdotool mousemove --window "$wid" $px $py click 1
e2e_key "$wid" ctrl+l
e2e_wait_log "browser key: Ctrl+L -> FocusAddress"
xdotool type --delay 20 "about:blank#x"
e2e_key "$wid" KP_Enter
e2e_wait_log "vornaly.browse: navigateTo about:blank#x"
e2e_wait_log "page loaded: about:blank#x"
e2e_expect_running
e2e_pass
