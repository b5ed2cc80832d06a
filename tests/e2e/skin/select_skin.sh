#!/usr/bin/env bash
# "Select Skin" from the popup menu with the title-bar skin: the skin loads (keeping the page of
# the address box) and the window loses its outline, so its holes no longer show what is behind.
source "$(dirname "$0")/../lib.sh"
source "$(dirname "$0")/skinlib.bash"
e2e_setup
e2e_install_default
e2e_install_skin titlebar
skin_paint_background '#00ff00'
e2e_start
wid=$(skin_wait_main)
skin_wait_splash_gone
hole_colour()
{
    read -r x y _ _ < <(skin_geometry "$wid")
    import -window root -crop "1x1+$((x + 696))+$((y + 497))" -depth 8 txt:- | tail -n 1 | grep -o '#[0-9A-F]\{6\}'
}
[ "$(hole_colour)" = "#00FF00" ] || e2e_fail "the demo's hole does not show the root"
# The popup menu from the frame (the skin picture, below the address box), its second entry, and
# the package typed into the dialog. Keys can reach a window before it takes them (there is no
# window manager), so a try that shows no result is made again.
_loaded() { e2e_log_has 'titlebar\Skin.kzp'; }
_dialog() { xdotool search --onlyvisible --name '^Open Resourse File$' 2>/dev/null | head -n 1; }
_has_dialog() { [ -n "$(_dialog)" ]; }
_menu_open() { [ "$(xdotool search --onlyvisible --pid "$E2E_PID" 2>/dev/null | wc -l)" -gt 1 ]; }
for try in 1 2 3; do
    if ! _has_dialog; then
        read -r x y _ _ < <(skin_geometry "$wid")
        xdotool mousemove --sync $((x + 600)) $((y + 48)) click 3
        e2e_until 10 _menu_open || continue
        sleep 0.3
        xdotool key Down Down Return
        e2e_until 10 _has_dialog || { xdotool key Escape; continue; }
    fi
    dialog=$(_dialog)
    xdotool windowfocus --sync "$dialog" 2>/dev/null || true
    sleep 0.5
    xdotool key ctrl+a
    xdotool type --delay 20 "$E2E_APP/skins/titlebar/Skin.kzp"
    xdotool key Return
    e2e_until 10 _loaded && break
    e2e_log "try $try: the skin was not loaded"
done
e2e_wait_log 'titlebar\Skin.kzp'
e2e_wait_log "skin load done in" >/dev/null
_hole_covered() { [ "$(hole_colour)" != "#00FF00" ]; }
e2e_until 20 _hole_covered || e2e_fail "the window still has the demo's hole"
e2e_expect_running
e2e_pass
