#!/usr/bin/env bash
# A jump to a program that is not where the skin says, with autoSearch "true": the program is
# found below drive C (config.ini "Drives": C = a folder of this test) and started from its own
# directory with the jump's parameters. Hidden folders and a link loop on the way are passed by.
source "$(dirname "$0")/../lib.sh"
e2e_setup
e2e_install_program

cdrive="$E2E_DIR/cdrive"
marker="$E2E_DIR/marker.txt"
mkdir -p "$cdrive/aaa/empty" "$cdrive/.hidden" "$cdrive/tools/bin" "$cdrive/zzz"
ln -s .. "$cdrive/aaa/loop"
printf '#!/bin/sh\necho wrong >"%s"\n' "$marker" >"$cdrive/.hidden/vornaly-marker"
printf '#!/bin/sh\n{ pwd; echo "$@"; } >"%s"\n' "$marker" >"$cdrive/tools/bin/vornaly-marker"
chmod +x "$cdrive/.hidden/vornaly-marker" "$cdrive/tools/bin/vornaly-marker"

source "$(dirname "$0")/skin.inc"
skin="$E2E_APP/skins/e2e"
e2e_browse_skin "$skin" 'pages\index.htm' 'pictures\jump-run.bmp,320,476,96,26,EXE::C:\nowhere\vornaly-marker,,one  two,true'
e2e_write_config '[Skin]' 'DefaultSkinDir=skins\e2e' '[Version]' 'fromVer=1.0.0' 'toVer=1.9.99' \
    '[Drives]' "C = $cdrive"

e2e_start
e2e_wait_log "page loaded: file://$skin/pages/index.htm"
wid=$(e2e_wait_window "Vornaly")

# The jump button: left 320, top 476 - 20, 96 x 26.
xdotool mousemove --window "$wid" 368 469 click 1
e2e_wait_log "vornaly.browse: search ended: found in C:\\tools\\bin\\"
e2e_until "$E2E_TIMEOUT" test -s "$marker" || e2e_fail "the program found was not started"
marker_complete() { [ "$(wc -l <"$marker")" -ge 2 ]; }
e2e_until "$E2E_TIMEOUT" marker_complete || e2e_fail "marker incomplete: $(cat "$marker")"
[ "$(sed -n 1p "$marker")" = "$cdrive/tools/bin" ] || e2e_fail "started in $(sed -n 1p "$marker")"
[ "$(sed -n 2p "$marker")" = "one two" ] || e2e_fail "arguments: $(sed -n 2p "$marker")"
if e2e_log_has "message box:"; then e2e_fail "unexpected message box"; fi
e2e_expect_running
e2e_pass
