#!/usr/bin/env bash
# No package anywhere (config.ini points nowhere, no arguments): the open dialog appears, Escape
# cancels it, " Thank you, ByeBye. " is shown, and Enter ends the program with status 0.
source "$(dirname "$0")/../lib.sh"
e2e_setup
e2e_install_program
e2e_write_config "[Skin]" "DefaultSkinDir=nowhere" "[Version]" "fromVer=1.0.0" "toVer=1.9.99"
e2e_start

e2e_cancel_chooser_and_end
if e2e_log_has "skin load:"; then e2e_fail "a skin was loaded"; fi
e2e_pass
