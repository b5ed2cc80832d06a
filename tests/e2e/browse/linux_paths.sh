#!/usr/bin/env bash
# Paths written the Linux way, with drive C: pointed at a folder of this test (config.ini
# "Drives"): the skin package named by DefaultSkinDir, by "-j" and by the bare package argument,
# and a jump to a program named by its host path all reach those host files.
source "$(dirname "$0")/../lib.sh"
e2e_setup
e2e_install_program

marker="$E2E_DIR/marker.txt"
mkdir -p "$E2E_DIR/cdrive" "$E2E_DIR/tools"
printf '#!/bin/sh\n{ pwd; echo "$@"; } >"%s"\n' "$marker" >"$E2E_DIR/tools/a.sh"
chmod +x "$E2E_DIR/tools/a.sh"

source "$(dirname "$0")/skin.inc"
skin="$E2E_DIR/skins/e2e"
e2e_browse_skin "$skin" 'pages\index.htm' "pictures\\jump-run.bmp,320,476,96,26,EXE::$E2E_DIR/tools/a.sh,,one two,false"
e2e_write_config '[Skin]' "DefaultSkinDir=$skin" '[Version]' 'fromVer=1.0.0' 'toVer=1.9.99' \
    '[Drives]' "C = $E2E_DIR/cdrive"

e2e_start
e2e_wait_log "page loaded: file://$skin/pages/index.htm"
wid=$(e2e_wait_window "Vornaly")
# The jump button: left 320, top 476 - 20, 96 x 26.
xdotool mousemove --window "$wid" 368 469 click 1
marker_complete() { [ -s "$marker" ] && [ "$(wc -l <"$marker")" -ge 2 ]; }
e2e_until "$E2E_TIMEOUT" marker_complete || e2e_fail "the program named by its host path was not started"
[ "$(sed -n 2p "$marker")" = "one two" ] || e2e_fail "arguments: $(sed -n 2p "$marker")"
if e2e_log_has "message box:"; then e2e_fail "unexpected message box"; fi
e2e_stop

for args in "-j $skin/Skin.kzp" "$skin/Skin.kzp"; do
    # shellcheck disable=SC2086 # the option and its value are two arguments
    e2e_start $args
    e2e_wait_log "page loaded: file://$skin/pages/index.htm"
    e2e_expect_running
    e2e_stop
done
e2e_pass
