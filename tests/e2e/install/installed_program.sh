#!/usr/bin/env bash
# `cmake --install` into a private prefix; the installed program, started from an unrelated folder
# with no config.ini beside it, finds the installed config.ini from its own place, shows the
# installed demo skin's first page and plays its music through the installed music player.
# Nothing of the build or source folder is used.
source "$(dirname "$0")/../lib.sh"
e2e_setup
prefix="$E2E_DIR/prefix"
cmake --install "$VORNALY_BINARY_DIR" --prefix "$prefix" >"$E2E_DIR/install.log" 2>&1 ||
    e2e_fail "install failed: $(tail -n 20 "$E2E_DIR/install.log")"
for f in bin/vornaly bin/vornaly-gif bin/vornaly-skin libexec/vornaly/vornaly-music etc/xdg/vornaly/config.ini share/vornaly/skins/default/Skin.kzp \
         share/vornaly/skins/titlebar/Skin.kzp share/doc/vornaly/README.md share/doc/vornaly/LICENSE \
         share/doc/vornaly/THIRD_PARTY_LICENSES.md share/applications/invalid.vornaly.Vornaly.desktop \
         share/mime/packages/vornaly.xml share/metainfo/invalid.vornaly.Vornaly.metainfo.xml \
         share/icons/hicolor/scalable/apps/invalid.vornaly.Vornaly.svg \
         share/icons/hicolor/48x48/apps/invalid.vornaly.Vornaly.png; do
    [ -f "$prefix/$f" ] || e2e_fail "not installed: $f"
done
[ ! -e "$prefix/bin/config.ini" ] || e2e_fail "config.ini installed beside the program"

E2E_APP="$prefix/bin"
# From the folder above the installed skins: the demo names its music relative to the current
# folder, so the installed music player (not beside the program) plays it.
E2E_WORK="$prefix/share/vornaly"
e2e_start
e2e_wait_log "page loaded: file://$prefix/share/vornaly/skins/default/pages/index.htm"
e2e_wait_window "Vornaly" >/dev/null
e2e_wait_log "music played to its end"
e2e_log_has "media ended: 0" || e2e_fail "the installed music player did not play the demo's music"
e2e_log_has 'etc\xdg\vornaly\config.ini' || e2e_fail "the installed config.ini was not read"
if e2e_log_has "message box:"; then e2e_fail "unexpected message box"; fi
if grep -F -e "$VORNALY_BINARY_DIR" -e "$VORNALY_SOURCE_DIR" "$E2E_LOG"; then
    e2e_fail "a file of the build or source folder was used"
fi
e2e_pass
