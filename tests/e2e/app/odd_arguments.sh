#!/usr/bin/env bash
# Options without values or with unknown names leave the defaults: the skin config.ini names
# loads and shows its first page.
source "$(dirname "$0")/../lib.sh"
e2e_setup
e2e_install_default

for args in "-u" "-F x.kzp" "-x -y -f"; do
    # shellcheck disable=SC2086
    e2e_start $args
    e2e_wait_log "page loaded: file://$E2E_APP/skins/default/"
    e2e_expect_running
    kill "$E2E_PID"
    wait "$E2E_PID" 2>/dev/null || true
    E2E_PID=""
done

# A first page given with -u replaces the skin's.
e2e_start -u about:blank
e2e_wait_log "page loaded: about:blank"
e2e_pass
