#!/usr/bin/env bash
# The page's render process is killed while the window runs: the page is loaded again and shown.
# Killed again and again soon after each start, the page gives way to the stopped page until F5
# tries again; the skin's buttons and the history still work afterwards.
source "$(dirname "$0")/pages.inc"
e2e_setup_program

e2e_colour_skin

green="page loaded: file://$skin/pages/green.htm"
e2e_start
e2e_wait_log "$green"
wid=$(e2e_wait_window "Vornaly")
# The page area starts at 20,56 (720 x 370); a point well inside it.
px=200 py=200
e2e_wait_pixel "$wid" $px $py '#00C000'

# The page's renderer, as the program logs it. Renderers are forked by the engine's zygote and
# keep its command line (--type=zygote), so a renderer is a zygote's child below the program.
page_renderer() { grep -o 'vornaly.browse: render process [0-9]*$' "$E2E_LOG" | tail -n 1 | grep -o '[0-9]*$'; }
is_descendant()
{
    local p=$1
    while [ -n "$p" ] && [ "$p" -gt 1 ]; do
        [ "$p" = "$E2E_PID" ] && return 0
        p=$(ps -o ppid= -p "$p" | tr -d ' ')
    done
    return 1
}
_new_renderer() { local r; r=$(page_renderer); [ -n "$r" ] && [ "$r" != "${last_killed:-0}" ]; }
kill_renderer()
{
    e2e_until "$E2E_TIMEOUT" _new_renderer || e2e_fail "no new renderer of the page"
    last_killed=$(page_renderer)
    is_descendant "$last_killed" || e2e_fail "renderer $last_killed is not the program's"
    local parent
    parent=$(ps -o ppid= -p "$last_killed" | tr -d ' ')
    tr '\0' ' ' <"/proc/$parent/cmdline" | grep -q -- '--type=zygote' || e2e_fail "$last_killed is no renderer"
    e2e_log "killing renderer $last_killed"
    kill -9 "$last_killed"
}

# One death: logged with its reason and exit code, the same page loaded and shown again.
kill_renderer
e2e_wait_log "vornaly.browse: render process ended: killed, exit code 9 - loading file://$skin/pages/green.htm again"
e2e_wait_log_count "$green" 1
e2e_wait_pixel "$wid" $px $py '#00C000'
e2e_expect_running

# Two more are still reloaded; the next one soon after gives up.
for round in 2 3; do
    kill_renderer
    e2e_wait_log_count "$green" "$round"
done
kill_renderer
e2e_wait_log "the page stopped working: file://$skin/pages/green.htm"
[ "$(e2e_log_count "render process ended")" = 4 ] || e2e_fail "expected four deaths in the log"
# The stopped page is white where the green page was, and nothing loads it again on its own.
e2e_wait_pixel "$wid" $px $py '#FFFFFF'
sleep 2
[ "$(e2e_log_count "$green")" = 4 ] || e2e_fail "the page was loaded again after giving up"

# F5 on the stopped page tries again, as its button does.
e2e_key "$wid" F5
e2e_wait_log "vornaly.browse: try again: file://$skin/pages/green.htm"
e2e_wait_log_count "$green" 4
e2e_wait_pixel "$wid" $px $py '#00C000'

# The skin's jump button still opens its page, and Back returns to the one that stopped.
xdotool mousemove --window "$wid" 68 469 click 1
e2e_wait_log "vornaly.browse: navigateTo file:\\"
e2e_wait_log "page loaded: file://$skin/pages/blue.htm"
e2e_wait_pixel "$wid" $px $py '#0000C0'
# The Back button: 20,34 - 20, 32 x 32.
xdotool mousemove --window "$wid" 36 30 click 1
e2e_wait_log "vornaly.browse: GoBack"
e2e_wait_log_count "$green" 5
e2e_wait_pixel "$wid" $px $py '#00C000'
e2e_expect_running
e2e_pass
