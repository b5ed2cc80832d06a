#!/usr/bin/env bash
# No package anywhere (config.ini points nowhere, no arguments): the open dialog appears, Escape
# cancels it, " Thank you, ByeBye. " is shown, and Enter ends the program with status 0.
source "$(dirname "$0")/../lib.sh"
e2e_setup
e2e_install_program
e2e_write_config "[Skin]" "DefaultSkinDir=nowhere" "[Version]" "fromVer=1.0.0" "toVer=1.9.99"
e2e_start

dialog=$(e2e_wait_window "Open Resourse File")
e2e_key "$dialog" Escape
e2e_wait_log "message box:  Thank you, ByeBye. "
box=$(e2e_wait_window "vornaly")
e2e_key "$box" Return
e2e_wait_exit
[ "$E2E_STATUS" = 0 ] || e2e_fail "exit status $E2E_STATUS"
if e2e_log_has "skin load:"; then e2e_fail "a skin was loaded"; fi
e2e_pass
