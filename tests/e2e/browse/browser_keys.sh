#!/usr/bin/env bash
# The browser keys typed with xdotool: Alt+Left, Alt+Right and F5 act when the page leaves them;
# a page that takes F5 for itself keeps it.
source "$(dirname "$0")/pages.inc"
e2e_setup_program

e2e_colour_skin 'pictures\jump-page.bmp,120,476,96,26,FILE:pages\taker.htm,,,false'
e2e_colour_page "$skin/pages/taker.htm" '#FFFFFF' \
    "<script>document.addEventListener('keydown', e => { if (e.key == 'F5') {
       e.preventDefault(); document.body.style.background = '#C00000'; } });</script>"

e2e_start
e2e_wait_log "page loaded: file://$skin/pages/green.htm"
wid=$(e2e_wait_window "Vornaly")
px=200 py=200
blue="page loaded: file://$skin/pages/blue.htm"

# Jump buttons: left 20 and 120, top 476 - 20, 96 x 26.
xdotool mousemove --window "$wid" 68 469 click 1
e2e_wait_log "$blue"
e2e_wait_pixel "$wid" $px $py '#0000C0'
# A click in the page gives it the keyboard.
xdotool mousemove --window "$wid" $px $py click 1

e2e_key "$wid" alt+Left
e2e_wait_log "vornaly.browse: browser key: Alt+Left -> Back"
e2e_wait_log "vornaly.browse: GoBack"
e2e_wait_pixel "$wid" $px $py '#00C000'

e2e_key "$wid" alt+Right
e2e_wait_log "vornaly.browse: GoForward"
e2e_wait_pixel "$wid" $px $py '#0000C0'

loads=$(e2e_log_count "$blue")
e2e_key "$wid" F5
e2e_wait_log "vornaly.browse: browser key: F5 -> Reload"
e2e_wait_log "vornaly.browse: Refresh"
e2e_wait_log_count "$blue" "$loads"

# The page that takes F5 turns red and nothing reloads; Alt+Left, which it leaves, still acts
# and comes after any F5 on its way back.
xdotool mousemove --window "$wid" 168 469 click 1
e2e_wait_log "page loaded: file://$skin/pages/taker.htm"
e2e_wait_pixel "$wid" $px $py '#FFFFFF'
xdotool mousemove --window "$wid" $px $py click 1
e2e_key "$wid" F5
e2e_wait_pixel "$wid" $px $py '#C00000'
backs=$(e2e_log_count "vornaly.browse: GoBack")
e2e_key "$wid" alt+Left
e2e_wait_log_count "vornaly.browse: GoBack" "$backs"
[ "$(e2e_log_count "browser key: F5")" = 1 ] || e2e_fail "the page's own F5 reached the window"
[ "$(e2e_log_count "vornaly.browse: Refresh")" = 1 ] || e2e_fail "the page's own F5 reloaded it"
e2e_expect_running
e2e_pass
