#!/usr/bin/env bash
# No config.ini beside the program: the one in $XDG_CONFIG_HOME/vornaly is read, before one in
# $XDG_CONFIG_DIRS, and its relative DefaultSkinDir is taken from its own folder.
source "$(dirname "$0")/../lib.sh"
e2e_setup
e2e_install_program
mkdir -p "$XDG_CONFIG_HOME/vornaly" "$XDG_CONFIG_DIRS/vornaly" "$E2E_DIR/elsewhere"
cp -r "$VORNALY_SOURCE_DIR/skins/default" "$E2E_DIR/elsewhere/demo"
printf '[Skin]\r\nDefaultSkinDir=..\\..\\elsewhere\\demo\r\n[Version]\r\nfromVer=1.0.0\r\ntoVer=1.9.99\r\n' \
    >"$XDG_CONFIG_HOME/vornaly/config.ini"
# Never read: the user's file comes first.
printf '[Skin]\r\nDefaultSkinDir=nowhere\r\n[Version]\r\nfromVer=9.0.0\r\ntoVer=9.0.0\r\n' \
    >"$XDG_CONFIG_DIRS/vornaly/config.ini"
e2e_start -u about:blank
e2e_wait_log "page loaded: about:blank"
e2e_log_has 'elsewhere\demo\Skin.kzp' || e2e_fail "the skin named by the XDG config.ini was not loaded"
if e2e_log_has "message box:"; then e2e_fail "unexpected message box"; fi
e2e_pass
