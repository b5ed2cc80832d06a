#!/usr/bin/env bash
# A skin made on Windows: a Shift_JIS package with CRLF lines and upper-case names, files named in
# lower case and UTF-8 on disk, a Japanese picture name, config.ini naming the code page. It loads
# with its pictures, its jump button carries the Japanese tooltip, and a click opens the page on disk.
source "$(dirname "$0")/../lib.sh"
source "$(dirname "$0")/skinlib.bash"
e2e_setup
e2e_install_program
e2e_write_config "[Skin]" 'DefaultSkinDir=skins\win' "Encoding=Shift_JIS" "[Version]" "fromVer=1.0.0" "toVer=1.9.99"
skin="$E2E_APP/skins/win"
mkdir -p "$skin/画像" "$skin/pages"
convert -size 200x120 xc:'#1a5a1a' -fill magenta -draw 'point 0,119' "BMP3:$skin/skin.bmp"
convert -size 40x30 xc:'#c81e1e' "BMP3:$skin/画像/戻る.bmp"
convert -size 16x16 xc:'#c8c81e' "BMP3:$skin/exit.bmp"
printf '<html><head><title>index</title></head><body>index</body></html>' >"$skin/pages/index.htm"
printf '<html><head><title>page</title></head><body>page</body></html>' >"$skin/pages/ページ.htm"
iconv -f UTF-8 -t CP932 <<'EOF' | sed 's/$/\r/' >"$skin/SKIN.KZP"
[Version]
Ver=1.0.0
[BaseTOP]
1=0,0
[FirstURL]
1=FILE:PAGES\INDEX.HTM
[Background Image]
1=SKIN.BMP
[HTML]
1=b,4,4,190,50,1,0
[URL status text]
1=s,4,100,150,14,1,0
[URL address]
1=a,4,4,10,10,0,0
[Exit Button]
1=EXIT.BMP,180,100,16,16,1,0
[SIZE]
1=8
2=8
[COLOR]
2=0
[Jump Button]
Count=1
1=画像\戻る.BMP,20,60,40,30,FILE:PAGES\ページ.HTM,,,false
EOF
e2e_start
wid=$(skin_wait_main)
e2e_wait_log "page loaded: file://$skin/pages/index.htm"
e2e_log_has "FILE:PAGES\\\\ページ.HTM" || e2e_fail "the jump button's tooltip is not the Japanese target"
e2e_log_has "button Jump Button 1 at QRect(20,60 40x30)" || e2e_fail "no jump button"
e2e_log_has "found as" || e2e_fail "no path found in another letter case was logged"
# The window shows the skin picture and the button picture where the package puts them.
read -r x y w h < <(skin_geometry "$wid")
[ "$w x $h" = "200 x 120" ] || e2e_fail "window is $w x $h"
e2e_screenshot "$E2E_DIR/screen.png"
pixel() { convert "$E2E_DIR/screen.png" -format "%[hex:u.p{$1,$2}]" info: | cut -c1-6; }
[ "$(pixel $((x + 100)) $((y + 80)))" = "1A5A1A" ] || e2e_fail "skin picture not shown: $(pixel $((x + 100)) $((y + 80)))"
[ "$(pixel $((x + 40)) $((y + 75)))" = "C81E1E" ] || e2e_fail "button picture not shown: $(pixel $((x + 40)) $((y + 75)))"
skin_click "$wid" 40 75
e2e_wait_log "page loaded: file://$skin/pages/ページ.htm"
e2e_pass
