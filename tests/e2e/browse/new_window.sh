#!/usr/bin/env bash
# Windows a page's script asks for as it loads start nothing. A link with target=_blank starts a
# second process of the program with the same skin package (its path holds a blank) and the
# link's address, each as one argument; the first window stays on its page.
source "$(dirname "$0")/pages.inc"
e2e_setup_program
# Every log line carries the process id, so the two processes can be told apart.
export QT_MESSAGE_PATTERN='%{pid} %{category}: %{message}'

skin="$E2E_APP/my skins/e2e"
e2e_browse_skin "$skin" 'pages\first.htm'
cat >"$skin/pages/first.htm" <<'HTML'
<!DOCTYPE html><html><head><title>first</title><style>
html, body { margin: 0; height: 100%; } a { display: block; width: 100%; height: 100%; }
</style></head><body><a href="second.htm?x=1%20-j%20y#-u" target="_blank">open a new window</a>
<script>for (let i = 0; i < 8; ++i) window.open('second.htm?script=' + i);</script></body></html>
HTML
printf '<!DOCTYPE html><html><head><title>second</title></head><body>second</body></html>\n' >"$skin/pages/second.htm"
e2e_write_config '[Skin]' 'DefaultSkinDir=my skins\e2e' '[Version]' 'fromVer=1.0.0' 'toVer=1.9.99'

second=""
_kill_second() { [ -n "$second" ] && kill "$second" 2>/dev/null || true; }
trap '_kill_second; _e2e_cleanup' EXIT

e2e_start
e2e_wait_log "$E2E_PID vornaly.browse: page loaded: file://$E2E_APP/my skins/e2e/pages/first.htm"
wid=$(e2e_wait_window "Vornaly")

# Another process of the same program, found by its own path in /proc.
_find_second()
{
    local p
    for p in /proc/[0-9]*; do
        [ "${p#/proc/}" = "$E2E_PID" ] && continue
        [ "$(readlink "$p/exe" 2>/dev/null)" = "$(readlink -f "$E2E_APP/vornaly")" ] || continue
        second=${p#/proc/}
        return 0
    done
    return 1
}

# The page's script asked for eight windows as it loaded, with nobody at the keys: none started.
e2e_wait_log_count "refused new window: file://$E2E_APP/my skins/e2e/pages/second.htm?script=" 7
[ "$(e2e_log_count "(no user action)")" = 8 ] || e2e_fail "not every window the script asked for was refused"
sleep 1
_find_second && e2e_fail "a page's script started a further window"

# The page's only content is the link.
xdotool mousemove --window "$wid" 300 200 click 1
e2e_until "$E2E_TIMEOUT" _find_second || e2e_fail "no second process started"
e2e_log "second process: $second"

mapfile -d '' args <"/proc/$second/cmdline"
package="C:${E2E_APP//\//\\}\\my skins\\e2e\\Skin.kzp"
# The engine reports the address decoded: it holds " -j " and must still arrive as one argument.
address="file://$E2E_APP/my skins/e2e/pages/second.htm?x=1 -j y#-u"
[ "${#args[@]}" = 5 ] || e2e_fail "second process arguments: ${args[*]}"
[ "${args[1]}" = "-j" ] && [ "${args[2]}" = "$package" ] && [ "${args[3]}" = "-u" ] && [ "${args[4]}" = "$address" ] ||
    e2e_fail "second process arguments: $(printf '[%s] ' "${args[@]}")"

# The second process shows the skin with the requested page; the first one keeps its page.
e2e_wait_log "$second vornaly.browse: page loaded: file://$E2E_APP/my skins/e2e/pages/second.htm"
if grep -F -q "$E2E_PID vornaly.browse: page loaded: file://$E2E_APP/my skins/e2e/pages/second.htm" "$E2E_LOG"; then
    e2e_fail "the first window left its page"
fi
e2e_log_has "$E2E_PID vornaly.browse: new window requested:" || e2e_fail "no new-window request logged"
if e2e_log_has "message box:"; then e2e_fail "unexpected message box"; fi
e2e_expect_running
e2e_pass
