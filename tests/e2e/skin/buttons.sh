#!/usr/bin/env bash
# Clicks on the demo's buttons: each browser button gives its browser command, the "Web page"
# jump button ("HTML:" with "H:") opens its address, the exit picture ends the program.
source "$(dirname "$0")/../lib.sh"
source "$(dirname "$0")/skinlib.bash"
e2e_setup
e2e_install_default
e2e_start
wid=$(skin_wait_main)
e2e_wait_log "page loaded:"
skin_wait_splash_gone
# Button centres as the skin places them (tops less BaseTOP 20).
declare -A at=([GoBack]="36 30" [GoForward]="76 30" [Refresh]="116 30" [Stop]="156 30" [GoHome]="196 30")
for command in GoBack GoForward Refresh Stop GoHome; do
    before=$(grep -c -x "vornaly.browse: $command" "$E2E_LOG" || true)
    read -r dx dy <<<"${at[$command]}"
    skin_click "$wid" "$dx" "$dy"
    e2e_until 20 bash -c "[ \$(grep -c -x 'vornaly.browse: $command' '$E2E_LOG') -gt $before ]" \
        || e2e_fail "no $command after its button"
done
skin_click "$wid" 68 469
e2e_wait_log "Navigate https://www.debian.org/"
skin_click "$wid" 728 30
e2e_wait_exit
[ "$E2E_STATUS" = 0 ] || e2e_fail "exit status $E2E_STATUS"
e2e_pass
