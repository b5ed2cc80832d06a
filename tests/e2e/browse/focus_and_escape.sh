#!/usr/bin/env bash
# Where the keyboard is, as typed with xdotool: in the page from the start and after a jump, so
# Return and Space never reach the exit picture; Escape in the page stops a slow load unless the
# page keeps Escape for itself.
source "$(dirname "$0")/pages.inc"
e2e_setup_program

# Answers only after 20 seconds: the load is still under way when Escape comes.
e2e_colour_page "$E2E_DIR/slow.htm" '#C0C000'
e2e_start_httpd /slow.htm 20000 "$E2E_DIR/slow.htm"
e2e_colour_skin "pictures\\jump-page.bmp,120,476,96,26,HTML:$E2E_HTTP_URL/slow.htm,,H:,false" \
    'pictures\jump-page.bmp,220,476,96,26,FILE:pages\keeper.htm,,,false'
# Each page turns red when it gets Return or Space.
marks="<script>document.addEventListener('keydown', e => {
         if (e.key == 'Enter' || e.key == ' ') document.body.style.background = '#C00000'; });</script>"
e2e_colour_page "$skin/pages/green.htm" '#00C000' "$marks"
e2e_colour_page "$skin/pages/blue.htm" '#0000C0' "$marks"
e2e_colour_page "$skin/pages/keeper.htm" '#FFFFFF' \
    "<script>document.addEventListener('keydown', e => { if (e.key == 'Escape') {
       e.preventDefault(); document.body.style.background = '#00C0C0'; } });</script>"

e2e_start
e2e_wait_log "page loaded: file://$skin/pages/green.htm"
wid=$(e2e_wait_window "Vornaly")
px=200 py=200

# The first keys go to the page, not to the exit picture.
e2e_key "$wid" Return
e2e_wait_pixel "$wid" $px $py '#C00000'
e2e_key "$wid" space
e2e_expect_running

# A jump button opens a page and the keyboard stays in the page area.
# Jump buttons: left 20, 120 and 220, top 476 - 20, 96 x 26.
xdotool mousemove --window "$wid" 68 469 click 1
e2e_wait_log "page loaded: file://$skin/pages/blue.htm"
e2e_wait_pixel "$wid" $px $py '#0000C0'
e2e_key "$wid" Return
e2e_wait_pixel "$wid" $px $py '#C00000'
e2e_key "$wid" space
sleep 0.5
e2e_expect_running
e2e_log_has "vornaly.app: Exit" && e2e_fail "a key ended the program"

# Escape in the page stops the slow load; the page shown stays.
xdotool mousemove --window "$wid" $px $py click 1
xdotool mousemove --window "$wid" 168 469 click 1
e2e_wait_log "vornaly.browse: Navigate $E2E_HTTP_URL/slow.htm"
e2e_key "$wid" Escape
e2e_wait_log "vornaly.browse: browser key: Esc -> Stop"
e2e_wait_log "vornaly.browse: page stopped: $E2E_HTTP_URL/slow.htm"
e2e_wait_pixel "$wid" $px $py '#C00000'

# A page that takes Escape for itself keeps it.
xdotool mousemove --window "$wid" 268 469 click 1
e2e_wait_log "page loaded: file://$skin/pages/keeper.htm"
e2e_wait_pixel "$wid" $px $py '#FFFFFF'
e2e_key "$wid" Escape
e2e_wait_pixel "$wid" $px $py '#00C0C0'
sleep 0.5
[ "$(e2e_log_count "browser key: Esc")" = 1 ] || e2e_fail "the page's own Escape reached the window"
e2e_expect_running
e2e_pass
