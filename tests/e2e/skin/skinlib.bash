# Helpers of the skin end-to-end tests (sourced after ../lib.sh).

# Window geometry as "x y w h" (absolute).
skin_geometry()
{
    local info
    info=$(xwininfo -id "$1")
    local x y w h
    x=$(awk '/Absolute upper-left X/ {print $4}' <<<"$info")
    y=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$info")
    w=$(awk '/Width:/ {print $2}' <<<"$info")
    h=$(awk '/Height:/ {print $2}' <<<"$info")
    echo "$x $y $w $h"
}

# Puts a screen-sized picture of one colour behind everything (a plain window at 0,0; without a
# window manager later windows stay above it), so the holes of a shaped window show that colour.
skin_paint_background()
{
    local size
    size=$(xwininfo -root | awk '/geometry/ {print $2}' | cut -d+ -f1)
    convert -size "$size" "xc:$1" "$E2E_DIR/background.png"
    display -geometry +0+0 -borderwidth 0 -title background "$E2E_DIR/background.png" >/dev/null 2>&1 &
    e2e_wait_window background >/dev/null
}

# Left click at a point relative to a window.
skin_click()
{
    local wid=$1 dx=$2 dy=$3
    read -r x y _ _ < <(skin_geometry "$wid")
    xdotool mousemove --sync $((x + dx)) $((y + dy)) click 1
}

# Waits until the skin load has finished and the main window is mapped; prints its id.
skin_wait_main()
{
    e2e_wait_log "skin load done" >&2
    e2e_wait_window "Vornaly"
}

# Waits until the opening picture has gone (a click under it would miss the main window).
skin_wait_splash_gone()
{
    e2e_until 30 bash -c '! xdotool search --onlyvisible --name "^SplashWin$" >/dev/null 2>&1' || e2e_fail "splash still shown"
}
