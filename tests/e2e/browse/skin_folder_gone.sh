#!/usr/bin/env bash
# The skin's folder goes away while the program runs (a stick pulled out): a jump to one of its
# pages shows the engine's error page, a program that is gone gets the not-found message after its
# search, "Select Skin" still opens its dialog, and the program keeps running throughout.
source "$(dirname "$0")/pages.inc"
e2e_setup_program
e2e_colour_skin 'pictures\jump-page.bmp,120,476,96,26,EXE::tools\gone.sh,,,true'
mkdir -p "$skin/tools" "$E2E_DIR/cdrive/empty"
printf '#!/bin/sh\n' >"$skin/tools/gone.sh"
# Drive C: is a small folder here, so the search below c:\ ends at once.
e2e_write_config '[Skin]' 'DefaultSkinDir=skins\e2e' '[Version]' 'fromVer=1.0.0' 'toVer=1.9.99' \
    '[Drives]' "C=$E2E_DIR/cdrive"

e2e_start
e2e_wait_log "page loaded: file://$skin/pages/green.htm"
wid=$(e2e_wait_window "Vornaly")
mv "$skin" "$skin.pulled"

# Jump buttons: left 20 and 120, top 476 - 20, 96 x 26.
xdotool mousemove --window "$wid" 68 469 click 1
e2e_wait_log "page failed: file://$skin/pages/blue.htm"
e2e_expect_running

xdotool mousemove --window "$wid" 168 469 click 1
e2e_wait_log "message box: can't find gone.sh"
# The box is named like the main window (xdotool matches names in any case): the other one.
_box() { xdotool search --onlyvisible --name '^vornaly$' 2>/dev/null | grep -v "^$wid\$" | head -n 1; }
_has_box() { [ -n "$(_box)" ]; }
e2e_until "$E2E_TIMEOUT" _has_box || e2e_fail "no message box window"
e2e_key "$(_box)" Return
_box_gone() { ! _has_box; }
e2e_until 10 _box_gone || e2e_fail "the message box did not close"
e2e_expect_running

# The popup menu from the skin picture (below the address box), its second entry.
_dialog() { xdotool search --onlyvisible --name '^Open Resourse File$' 2>/dev/null | head -n 1; }
_has_dialog() { [ -n "$(_dialog)" ]; }
windows=$(e2e_window_count)
_menu_open() { [ "$(e2e_window_count)" -gt "$windows" ]; }
for try in 1 2 3; do
    xdotool mousemove --window "$wid" 600 48 click 3
    e2e_until 10 _menu_open || continue
    sleep 0.3
    xdotool key Down Down Return
    e2e_until 10 _has_dialog && break
    xdotool key Escape
done
_has_dialog || e2e_fail "Select Skin opened no dialog"
xdotool windowfocus --sync "$(_dialog)" 2>/dev/null || true
xdotool key Escape
_no_dialog() { ! _has_dialog; }
e2e_until 10 _no_dialog || e2e_fail "the dialog did not close"
e2e_expect_running
if e2e_log_has "message box: This version is invalid"; then e2e_fail "a skin load ended the program"; fi
e2e_pass
