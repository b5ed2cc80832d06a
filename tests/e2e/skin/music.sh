#!/usr/bin/env bash
# The demo skin's music, with the program started from its own folder as the skin asks: the piece
# plays in the music player's own process and to its end. A piece that still plays goes with a
# program that is killed; it does not play on without it.
source "$(dirname "$0")/../lib.sh"
e2e_setup
e2e_install_default
: >"$E2E_LOG"
(cd "$E2E_APP" && exec "$E2E_APP/vornaly" -j "$E2E_APP/skins/default/Skin.kzp") >>"$E2E_LOG" 2>&1 &
E2E_PID=$!
e2e_wait_log "page loaded: file://$E2E_APP/skins/default/"
e2e_wait_log "media play: skins\\default\\music.wav"
e2e_wait_log "music played to its end"
e2e_log_has "media ended: 0" || e2e_fail "the music player did not end normally"
e2e_stop

# Sixty seconds of silence (8 kHz, 16-bit mono WAV) as the skin's music.
le32() { printf '\\x%02x\\x%02x\\x%02x\\x%02x' $(($1 & 255)) $(($1 >> 8 & 255)) $(($1 >> 16 & 255)) $(($1 >> 24 & 255)); }
samples=$((8000 * 60))
{
    printf "RIFF$(le32 $((36 + samples * 2)))WAVEfmt "
    printf '\x10\x00\x00\x00\x01\x00\x01\x00\x40\x1f\x00\x00\x80\x3e\x00\x00\x02\x00\x10\x00'
    printf "data$(le32 $((samples * 2)))"
    head -c $((samples * 2)) /dev/zero
} >"$E2E_APP/long.wav"
sed -i 's/^1=skins\\default\\music\.wav/1=long.wav/' "$E2E_APP/skins/default/Skin.kzp"
grep -q '^1=long.wav' "$E2E_APP/skins/default/Skin.kzp" || e2e_fail "the skin's music was not replaced"
: >"$E2E_LOG"
(cd "$E2E_APP" && exec "$E2E_APP/vornaly" -j "$E2E_APP/skins/default/Skin.kzp") >>"$E2E_LOG" 2>&1 &
E2E_PID=$!
e2e_wait_log "media play: long.wav"
_player() { pgrep -P "$E2E_PID" -x vornaly-music; }
e2e_until "$E2E_TIMEOUT" _player >/dev/null || e2e_fail "no music player process"
player=$(_player)
kill -KILL "$E2E_PID"
wait "$E2E_PID" 2>/dev/null || true
E2E_PID=""
_player_gone() { [ ! -e "/proc/$player" ] || grep -q '^[0-9]* ([^)]*) Z' "/proc/$player/stat" 2>/dev/null; }
e2e_until 20 _player_gone || { kill "$player"; e2e_fail "the music played on after the program was killed"; }
e2e_pass
