#!/usr/bin/env bash
# The demo window as the X server shows it: its holes show the root window, exactly where the
# skin picture has its transparent colour (the bottom-left pixel's), and nowhere else.
source "$(dirname "$0")/../lib.sh"
source "$(dirname "$0")/skinlib.bash"
e2e_setup
e2e_install_default
skin_paint_background '#00ff00'
e2e_start
wid=$(skin_wait_main)
skin_wait_splash_gone
read -r x y w h < <(skin_geometry "$wid")
[ "$w" = 760 ] && [ "$h" = 520 ] || e2e_fail "window is ${w}x${h}, the picture 760x520"
xdotool mousemove 0 0
sleep 1  # let the first page paint; the shape itself is set before the window is mapped
e2e_screenshot "$E2E_DIR/shot.png"
convert "$E2E_DIR/shot.png" -crop "${w}x${h}+${x}+${y}" +repage -alpha off \
    -fill black +opaque '#00ff00' -fill white -opaque '#00ff00' "$E2E_DIR/holes.png"
convert "$E2E_APP/skins/default/skin.bmp" -alpha off \
    -fill black +opaque '#ff00ff' -fill white -opaque '#ff00ff' "$E2E_DIR/expected.png"
diff=$(compare -metric AE "$E2E_DIR/expected.png" "$E2E_DIR/holes.png" null: 2>&1 || true)
[ "$diff" = 0 ] || e2e_fail "$diff pixels differ between the window's outline and the picture"
holes=$(convert "$E2E_DIR/expected.png" -format '%[fx:mean*w*h]' info:)
e2e_log "outline matches the picture: ${holes%.*} transparent pixels"
e2e_pass
