#!/usr/bin/env bash
# Who draws the pages. OpenGL on this display is Mesa's software rasterizer, so the program draws
# them in software and says so; QT_QUICK_BACKEND=rhi asks for OpenGL all the same. Either way the
# first page shows, and so does the page a jump button opens after it.
source "$(dirname "$0")/pages.inc"
e2e_setup_program

e2e_colour_skin

for backend in '' rhi; do
    if [ -n "$backend" ]; then export QT_QUICK_BACKEND=$backend; else unset QT_QUICK_BACKEND; fi
    e2e_start
    e2e_wait_log "page loaded: file://$skin/pages/green.htm"
    if [ -n "$backend" ]; then
        e2e_log_has "pages drawn as QT_QUICK_BACKEND asks: $backend" || e2e_fail "$backend: the choice is not logged"
    else
        e2e_log_has "pages drawn by software" || e2e_fail "not drawn in software on a software rasterizer"
    fi
    wid=$(e2e_wait_window "Vornaly")
    # The page area starts at 20,56 (720 x 370); the jump button at 20,456 (96 x 26).
    e2e_wait_pixel "$wid" 200 200 '#00C000'
    xdotool mousemove --window "$wid" 68 469 click 1
    e2e_wait_log "page loaded: file://$skin/pages/blue.htm"
    e2e_wait_pixel "$wid" 200 200 '#0000C0'
    e2e_expect_running
    e2e_stop
done
e2e_pass
