#!/usr/bin/env bash
# Broken inputs from the world, each with a message or the documented way out, never a crash: a
# music file that is no audio and pictures whose data ends in the middle of a frame (the program
# runs on), and a config.ini that cannot be read (said in the log, then as without one).
source "$(dirname "$0")/../lib.sh"
e2e_setup
e2e_install_default

# The demo with its music replaced by text, and its animated pictures cut short in their frames.
music=$(tr -d '\r' <"$E2E_APP/skins/default/Skin.kzp" | awk '/^\[Background Music\]/ { s = 1; next } s && /^1=/ { print substr($0, 3); exit }')
mkdir -p "$E2E_WORK/$(dirname "${music//\\//}")"
echo "this is no audio" >"$E2E_WORK/${music//\\//}"
for gif in reload about; do
    file="$E2E_APP/skins/default/pictures/$gif.gif"
    head -c $(($(stat -c %s "$file") * 2 / 3)) "$file" >"$file.cut" && mv "$file.cut" "$file"
done

e2e_start
e2e_wait_log "page loaded:"
wid=$(e2e_wait_window "Vornaly")
e2e_wait_log "skin load done in"
# The music process ends at once with its failure; the window keeps going.
sleep 4
e2e_expect_running
if e2e_log_has "message box:"; then e2e_fail "unexpected message box"; fi
xdotool mousemove --window "$wid" 200 200 click 1
e2e_expect_running
e2e_stop

# config.ini that cannot be read (a folder of that name): the log says so and the program goes on as
# without one, to the documented end: the open dialog, cancelled, and " Thank you, ByeBye. ".
rm -f "$E2E_APP/config.ini"
mkdir "$E2E_APP/config.ini"
e2e_start
e2e_wait_log "vornaly.app: config.ini cannot be read: $E2E_APP/config.ini is a folder"
e2e_cancel_chooser_and_end
e2e_pass
