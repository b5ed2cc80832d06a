#!/usr/bin/env bash
# The README's first skin, made exactly as the README writes it: every block marked
# "<!-- example: PATH -->" becomes that file, every "<!-- example: run -->" block runs. Both skins
# pass vornaly-skin check without a finding, and the shaped one runs: its first page, a page of the
# skin, the program kept in the skin folder and the further window on the title-bar skin.
source "$(dirname "$0")/../lib.sh"
e2e_setup
e2e_install_program
: "${VORNALY_BINARY_DIR:?VORNALY_BINARY_DIR must name the build folder}"

cd "$E2E_WORK"
# Each marked block in turn: a file to write, or a script to run here.
awk -v out="$E2E_DIR/blocks" '
    /^<!-- example: .* -->$/ { target = $3; next }
    target != "" && /^```/ && !inside { inside = 1; n++; file = out "/" n; print target >(out "/" n ".target"); next }
    inside && /^```$/ { inside = 0; target = ""; close(file); next }
    inside { print >file }' <(mkdir -p "$E2E_DIR/blocks"; cat "$VORNALY_SOURCE_DIR/README.md")
count=0
for target_file in $(ls "$E2E_DIR/blocks"/*.target | sort -V); do
    block=${target_file%.target}
    target=$(cat "$target_file")
    if [ "$target" = run ]; then
        (bash -e "$block") || e2e_fail "the README's commands failed: $(cat "$block")"
    else
        mkdir -p "$(dirname "$target")"
        cp "$block" "$target"
    fi
    count=$((count + 1))
done
[ "$count" -ge 7 ] || e2e_fail "only $count example blocks found in the README"
[ -f myskins/first/Skin.kzp ] && [ -f myskins/plain/Skin.kzp ] || e2e_fail "the example skins were not written"

# The program's config.ini as the repository has it, with the drive the README's drop maps.
tr -d '\r' <"$VORNALY_SOURCE_DIR/config.ini" | sed "/^\[Drives\]/a S=$E2E_WORK/myskins" >"$E2E_APP/config.ini"
grep -q "^S=" "$E2E_APP/config.ini" || printf '[Drives]\nS=%s\n' "$E2E_WORK/myskins" >>"$E2E_APP/config.ini"

for skin in first plain; do
    set +e
    report=$("$VORNALY_BINARY_DIR/vornaly-skin" check "myskins/$skin" --config "$E2E_APP/config.ini" 2>&1)
    status=$?
    set -e
    [ "$status" = 0 ] || e2e_fail "vornaly-skin check myskins/$skin: status $status: $report"
    if grep -E '^(error|warning):' <<<"$report"; then e2e_fail "vornaly-skin check myskins/$skin has findings"; fi
done

e2e_start myskins/first/Skin.kzp
first="$E2E_WORK/myskins/first"
e2e_wait_log "page loaded: file://$first/pages/index.htm"
wid=$(e2e_wait_window "Vornaly")

# Jump buttons: left 14, 110 and 206, top 282 - 10, 90 x 22.
xdotool mousemove --window "$wid" 59 283 click 1
e2e_wait_log "page loaded: file://$first/pages/about.htm"

xdotool mousemove --window "$wid" 155 283 click 1
e2e_wait_window "xmessage" >/dev/null
e2e_log_has "hello.sh" || e2e_fail "the program was not started from the skin folder"

xdotool mousemove --window "$wid" 251 283 click 1
e2e_wait_log "page loaded: file://$E2E_WORK/myskins/plain/pages/index.htm"
_two_windows() { [ "$(xdotool search --onlyvisible --name '^Vornaly$' | wc -l)" -ge 2 ]; }
e2e_until "$E2E_TIMEOUT" _two_windows || e2e_fail "no further window"
e2e_expect_running
e2e_pass
