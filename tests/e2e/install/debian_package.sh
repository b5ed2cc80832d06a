#!/usr/bin/env bash
# The Debian package: built by CPack from the build folder; its file list, dependencies and
# conffiles checked with dpkg-deb; the desktop entry, the AppStream metadata and the MIME type
# validated; Vornaly the default handler of skin packages once the desktop files are installed
# into a private XDG data folder.
source "$(dirname "$0")/../lib.sh"
e2e_setup
pkg="$E2E_DIR/pkg"
(cd "$VORNALY_BINARY_DIR" && cpack -G DEB -B "$pkg") >"$E2E_DIR/cpack.log" 2>&1 ||
    e2e_fail "cpack failed: $(tail -n 30 "$E2E_DIR/cpack.log")"
deb=$(ls "$pkg"/vornaly_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || e2e_fail "no vornaly_*.deb in $pkg"
e2e_log "package: $(basename "$deb")"

[ "$(dpkg-deb -f "$deb" Package)" = vornaly ] || e2e_fail "package name"
files=$(dpkg-deb -c "$deb" | awk '{print $6}')
for f in ./usr/bin/vornaly ./usr/bin/vornaly-gif ./usr/bin/vornaly-skin ./usr/libexec/vornaly/vornaly-music ./etc/xdg/vornaly/config.ini \
         ./usr/share/vornaly/skins/default/Skin.kzp ./usr/share/vornaly/skins/default/skin.bmp \
         ./usr/share/vornaly/skins/titlebar/Skin.kzp \
         ./usr/share/applications/invalid.vornaly.Vornaly.desktop ./usr/share/mime/packages/vornaly.xml \
         ./usr/share/metainfo/invalid.vornaly.Vornaly.metainfo.xml \
         ./usr/share/icons/hicolor/scalable/apps/invalid.vornaly.Vornaly.svg \
         ./usr/share/icons/hicolor/256x256/apps/invalid.vornaly.Vornaly.png \
         ./usr/share/doc/vornaly/copyright ./usr/share/doc/vornaly/README.md \
         ./usr/share/doc/vornaly/THIRD_PARTY_LICENSES.md; do
    grep -qxF "$f" <<<"$files" || e2e_fail "not in the package: $f"
done
if grep -E '^\./usr/(local|etc)/|^\./usr/bin/config\.ini$|/tests?/|\.a$' <<<"$files"; then
    e2e_fail "files in the wrong place or that do not belong in the package"
fi

depends=$(dpkg-deb -f "$deb" Depends)
e2e_log "Depends: $depends"
for d in libqt6webenginecore6 libqt6webenginewidgets6 libqt6multimedia6 libqt6widgets6 libjpeg62-turbo \
         libqt6webenginecore6-bin gstreamer1.0-plugins-base gstreamer1.0-plugins-good qt6-qpa-plugins; do
    grep -qE "(^|, )$d( |,|$)" <<<"$depends" || e2e_fail "not a dependency: $d"
done
dpkg-deb -e "$deb" "$E2E_DIR/control"
grep -qxF /etc/xdg/vornaly/config.ini "$E2E_DIR/control/conffiles" || e2e_fail "config.ini is not a conffile"

root="$E2E_DIR/root"
dpkg-deb -x "$deb" "$root"
grep -qxF 'DefaultSkinDir=..\..\..\usr\share\vornaly\skins\default' "$root/etc/xdg/vornaly/config.ini" ||
    e2e_fail "installed config.ini does not name the installed demo: $(cat "$root/etc/xdg/vornaly/config.ini")"
"$root/usr/bin/vornaly" --version | grep -q '^vornaly ' || e2e_fail "vornaly --version"
desktop-file-validate "$root/usr/share/applications/invalid.vornaly.Vornaly.desktop" ||
    e2e_fail "desktop-file-validate"
appstreamcli validate --no-net "$root/usr/share/metainfo/invalid.vornaly.Vornaly.metainfo.xml" ||
    e2e_fail "appstreamcli validate"

# The desktop files in a private XDG data folder, as the package's triggers would update them.
data="$E2E_DIR/xdg-data"
mkdir -p "$data/applications" "$data/mime/packages"
cp "$root/usr/share/applications/"*.desktop "$data/applications/"
cp "$root/usr/share/mime/packages/vornaly.xml" "$data/mime/packages/"
update-mime-database "$data/mime" || e2e_fail "update-mime-database"
update-desktop-database "$data/applications" || e2e_fail "update-desktop-database"
grep -q 'application/x-vornaly-skin:\*\.kzp' "$data/mime/globs2" || e2e_fail "*.kzp is not a skin package"
export XDG_DATA_HOME="$data" XDG_DATA_DIRS="$data" XDG_CURRENT_DESKTOP=""
handler=$(xdg-mime query default application/x-vornaly-skin)
[ "$handler" = invalid.vornaly.Vornaly.desktop ] || e2e_fail "default handler of skin packages: '$handler'"
e2e_pass
