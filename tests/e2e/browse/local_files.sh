#!/usr/bin/env bash
# Links on a skin page to local files the page cannot show: a PDF goes to the desktop's handler
# (xdg-open, here a stand-in that notes what it was given) and a program is started from its own
# folder. Both are logged as shell starts; nothing is offered for saving.
source "$(dirname "$0")/../lib.sh"
e2e_setup
e2e_install_program

bin="$E2E_DIR/bin"
opened="$E2E_DIR/opened.txt"
started="$E2E_DIR/started.txt"
mkdir -p "$bin"
printf '#!/bin/sh\necho "$@" >>"%s"\n' "$opened" >"$bin/xdg-open"
chmod +x "$bin/xdg-open"
export PATH="$bin:$PATH"

source "$(dirname "$0")/skin.inc"
skin="$E2E_APP/skins/e2e"
e2e_browse_skin "$skin" 'pages\index.htm'
mkdir -p "$skin/pages/doc" "$skin/pages/setup"
cat >"$skin/pages/index.htm" <<'HTML'
<!DOCTYPE html><html><head><title>files</title><style>
html, body { margin: 0; height: 100%; } a { position: absolute; top: 0; width: 50%; height: 100%; }
</style></head><body><a href="doc/user%20manual.pdf" style="left: 0; background: #c00">manual</a>
<a href="setup/setup.exe" style="right: 0; background: #00c">setup</a></body></html>
HTML
printf '%%PDF-1.4\n1 0 obj<</Type/Catalog>>endobj\ntrailer<</Root 1 0 R>>\n%%%%EOF\n' >"$skin/pages/doc/user manual.pdf"
printf '#!/bin/sh\npwd >"%s"\n' "$started" >"$skin/pages/setup/setup.exe"
chmod +x "$skin/pages/setup/setup.exe"
e2e_write_config '[Skin]' 'DefaultSkinDir=skins\e2e' '[Version]' 'fromVer=1.0.0' 'toVer=1.9.99'

e2e_start
e2e_wait_log "page loaded: file://$skin/pages/index.htm"
wid=$(e2e_wait_window "Vornaly")

# The page area: left 20, top 76 - 20, 720 x 370; the manual's link fills its left half.
xdotool mousemove --window "$wid" 200 240 click 1
e2e_wait_log "shell execute: \"open\" \"C:${skin//\//\\}\\pages\\doc\\user manual.pdf\""
e2e_until "$E2E_TIMEOUT" test -s "$opened" || e2e_fail "the desktop's handler was not asked"
[ "$(cat "$opened")" = "$skin/pages/doc/user manual.pdf" ] || e2e_fail "handler got: $(cat "$opened")"

xdotool mousemove --window "$wid" 560 240 click 1
e2e_wait_log "shell execute: \"open\" \"C:${skin//\//\\}\\pages\\setup\\setup.exe\""
e2e_until "$E2E_TIMEOUT" test -s "$started" || e2e_fail "the program was not started"
[ "$(cat "$started")" = "$skin/pages/setup" ] || e2e_fail "started in $(cat "$started")"

if e2e_log_has "download offered"; then e2e_fail "a local file was offered for saving"; fi
e2e_expect_running
e2e_pass
