#!/usr/bin/env bash
# A title-bar skin's StartSize under a window manager: 1 opens the window maximised
# (_NET_WM_STATE_MAXIMIZED_*), -1 opens it minimised (iconic WM_STATE).
source "$(dirname "$0")/../lib.sh"
e2e_setup
e2e_install_program
e2e_install_skin titlebar
e2e_write_config '[Skin]' 'DefaultSkinDir=skins\titlebar' '[Version]' 'fromVer=1.0.0' 'toVer=1.9.99'
e2e_start_window_manager
package="$E2E_APP/skins/titlebar/Skin.kzp"

# Properties of the program's main window (mapped or not: an iconic window is unmapped).
main_property() { xdotool search --all --pid "$E2E_PID" --name '^Vornaly$' 2>/dev/null | xargs -r -n 1 xprop "$1" -id; }
maximised() { main_property _NET_WM_STATE | grep -q '_NET_WM_STATE_MAXIMIZED_HORZ, _NET_WM_STATE_MAXIMIZED_VERT'; }
minimised() { main_property WM_STATE | grep -q 'window state: Iconic'; }

for case in '1 maximised' '-1 minimised'; do
    read -r size check <<<"$case"
    sed -i "s/^StartSize=.*/StartSize=$size\r/" "$package"
    e2e_start
    e2e_wait_log "skin load done"
    e2e_until "$E2E_TIMEOUT" "$check" || e2e_fail "StartSize=$size: not $check: $(main_property _NET_WM_STATE) $(main_property WM_STATE)"
    e2e_expect_running
    e2e_stop
done
e2e_pass
