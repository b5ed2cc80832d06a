#!/usr/bin/env bash
# Started on a valid skin: a frameless window named "Vornaly" shows the skin's first page; "Exit"
# in the popup menu ends the program with status 0.
source "$(dirname "$0")/../lib.sh"
e2e_setup
e2e_install_default
e2e_start

e2e_wait_log "page loaded: file://$E2E_APP/skins/default/"
wid=$(e2e_wait_window "Vornaly")

# Frameless: Motif hints ask for no decorations at all (flags bit 2 set, decorations 0).
hints=$(xprop -id "$wid" _MOTIF_WM_HINTS)
[[ "$hints" =~ =\ (0x[0-9a-f]+),\ (0x[0-9a-f]+),\ (0x[0-9a-f]+) ]] || e2e_fail "no Motif hints: $hints"
(( (${BASH_REMATCH[1]} & 2) && ${BASH_REMATCH[3]} == 0 )) || e2e_fail "decorations requested: $hints"
if e2e_log_has "message box:"; then e2e_fail "unexpected message box"; fi

# Right click on the page opens the popup menu; its last entry is "Exit".
windows=$(e2e_window_count)
xdotool mousemove --window "$wid" 100 100 click 3
e2e_wait_more_windows "$windows"
xdotool key Up Return
e2e_wait_log "vornaly.app: Exit"
e2e_wait_exit
[ "$E2E_STATUS" = 0 ] || e2e_fail "exit status $E2E_STATUS"
e2e_pass
