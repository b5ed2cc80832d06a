#!/usr/bin/env bash
# A package whose version lies outside config.ini's range, and packages that do not exist at all
# (a missing path, an empty or a 10,000-character argument), end with "This version is invalid !!!".
source "$(dirname "$0")/../lib.sh"
e2e_setup
e2e_install_default
mkdir -p "$E2E_APP/skins/new"
printf '[Version]\r\nVer=2.0.0\r\n[FirstURL]\r\n1=about:blank\r\n' >"$E2E_APP/skins/new/Skin.kzp"

expect_invalid()
{
    e2e_start "$@"
    e2e_wait_log "message box: This version is invalid !!!"
    box=$(e2e_wait_window "vornaly")
    e2e_key "$box" Return
    e2e_wait_exit
    [ "$E2E_STATUS" = 0 ] || e2e_fail "exit status $E2E_STATUS"
    if e2e_log_has "navigateTo"; then e2e_fail "a page was opened"; fi
}

expect_invalid "$E2E_APP/skins/new/Skin.kzp"
expect_invalid "$E2E_APP/skins/missing/Skin.kzp"
expect_invalid ""
expect_invalid "$(head -c 10000 /dev/zero | tr '\0' x)"
e2e_pass
