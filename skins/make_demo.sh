#!/usr/bin/env bash
# Regenerates the pictures and the music of the bundled demo skins (ImageMagick and python3).
# Pictures are 8-bit run-length BMPs drawn without anti-aliasing, so the transparent colour
# (magenta, the bottom-left pixel) is exact and the files stay small.
set -euo pipefail
cd "$(dirname "$0")"
d=default
font=DejaVu-Sans
bold=DejaVu-Sans-Bold
save() { local out=$1; shift; convert "$@" +antialias -colors 64 -type Palette -compress RLE "BMP3:$out"; }

# The face: a rounded panel on magenta with round and slot-shaped holes through it.
save $d/skin.bmp -size 760x520 xc:'#ff00ff' +antialias \
  -fill '#1f2a44' -draw "roundrectangle 4,4 755,515 36,36" \
  -fill '#33476e' -draw "roundrectangle 12,8 747,52 20,20" \
  -fill '#33476e' -draw "roundrectangle 12,450 747,510 20,20" \
  -fill '#ff00ff' -draw "circle 664,497 664,487" -draw "circle 696,497 696,487" -draw "circle 728,497 728,487" \
  -fill '#ff00ff' -draw "roundrectangle 300,0 460,6 3,3" \
  -fill '#ff00ff' -draw "rectangle 0,250 10,300" -draw "rectangle 749,250 759,300" \
  -fill '#9fb4d8' -font $bold -pointsize 13 -draw "text 588,502 'Vornaly'"

# Browser buttons and the exit picture: a disc with a glyph, and its looks: lighter under the
# pointer ("-hover"), darker and pushed down a pixel while pressed ("-down"), ringed in yellow
# with the keyboard focus ("-focus").
disc() {
  local out=$1 glyph=$2 size=$3 fill=$4 shift=$5 ring=$6
  local extra=()
  [ "$ring" = ring ] && extra=(-fill none -stroke '#ffd54f' -strokewidth 2 -draw "circle 16,16 16,1" -stroke none)
  save $d/pictures/$out -size 32x32 xc:'#33476e' +antialias \
    -fill "$fill" -draw "circle 16,16 16,2" "${extra[@]}" -fill white -font $bold -pointsize "$size" \
    -gravity center -draw "text 0,$shift '$glyph'"
}
button() {
  local name=$1 glyph=$2 size=${3:-18} normal=${4:-'#5d7bb5'} light=${5:-'#86a3dc'} dark=${6:-'#3d5a94'}
  disc $name.bmp "$glyph" "$size" "$normal" 0 no
  disc $name-hover.bmp "$glyph" "$size" "$light" 0 no
  disc $name-down.bmp "$glyph" "$size" "$dark" 1 no
  disc $name-focus.bmp "$glyph" "$size" "$normal" 0 ring
}
button back '<'
button forward '>'
button reload 'R'
button stop 'X'
button home 'H'
button exit 'Q' 16 '#c0392b' '#e74c3c' '#922b21'

# Jump buttons: a labelled plate; under the pointer its label turns yellow, pressed it sinks a
# pixel on a darker plate. They have no focus picture: the program outlines the focused one.
plate() {
  local out=$1 label=$2 colour=$3 text=${4:-white} shift=${5:-0} shade=${6:-}
  local extra=()
  [ -n "$shade" ] && extra=(-fill '#00000060' -draw "roundrectangle 0,0 95,25 8,8")
  save $d/pictures/$out -size 96x26 xc:'#33476e' +antialias \
    -fill "$colour" -draw "roundrectangle 0,0 95,25 8,8" "${extra[@]}" -fill "$text" -font $font -pointsize 11 \
    -gravity center -draw "text 0,$shift '$label'"
}
plates() {
  local name=$1 label=$2 colour=$3
  plate $name.bmp "$label" "$colour"
  plate $name-hover.bmp "$label" "$colour" '#ffd54f'
  plate $name-down.bmp "$label" "$colour" '#ffd54f' 1 shade
}
plates jump-web 'Web page' '#2e7d32'
plates jump-window 'New window' '#6a1b9a'
plates jump-page 'Skin page' '#00838f'
plates jump-run 'EXE::' '#ef6c00'
plates jump-args 'EXE :' '#ad1457'
plates jump-info 'About' '#455a64'

# The picture the table shows when "drop-me.txt" is dropped on the window.
save $d/pictures/dropped.bmp -size 200x100 xc:'#fff3e0' +antialias \
  -fill '#ef6c00' -draw "rectangle 0,0 199,7" -fill '#3e2723' -font $font -pointsize 14 \
  -gravity center -draw "text 0,4 'Found through table.txt'"

# Two seconds of a falling chime, 8 kHz 8-bit mono.
python3 - "$d/music.wav" <<'PY'
import math, struct, sys, wave
rate = 8000
samples = bytearray()
for i, f in enumerate((660, 550, 440)):
    for n in range(rate * 2 // 3):
        t = n / rate
        v = math.sin(2 * math.pi * f * t) * math.exp(-3 * t)
        samples.append(int(128 + 100 * v))
with wave.open(sys.argv[1], "wb") as w:
    w.setnchannels(1); w.setsampwidth(1); w.setframerate(rate); w.writeframes(bytes(samples))
PY

# Animated GIFs: a spinning reload button (a lit dot going round), the "About" plate with a shine
# sweeping over it (the skin's logo) and the opening picture, an ellipse with a hole on magenta,
# with three dots lit in turn. Frames are drawn like the pictures above, then joined with their
# delays (hundredths of a second), looping for ever; one global colour table serves every frame.
frames=$(mktemp -d)
trap 'rm -rf "$frames"' EXIT
animate() {
  local out=$1 delay=$2; shift 2
  convert -delay "$delay" -loop 0 "$@" +antialias +map -layers OptimizeFrame "$out"
}

for i in $(seq 0 7); do
  spokes=()
  for k in $(seq 0 7); do
    colour='#8fa7d6'
    [ "$k" = "$i" ] && colour=white
    spokes+=(-fill "$colour" -draw "translate 16,16 rotate $((k * 45)) circle 0,-9 0,-6")
  done
  convert -size 32x32 xc:'#33476e' +antialias -fill '#5d7bb5' -draw "circle 16,16 16,2" "${spokes[@]}" \
    "$frames/reload-$i.png"
done
animate $d/pictures/reload.gif 10 "$frames"/reload-*.png
rm -f $d/pictures/reload.bmp # the button's own look is the animation; its other looks stay still

for i in $(seq 0 15); do
  x=$((i * 8 - 20))
  convert -size 96x26 xc:'#33476e' +antialias -fill '#455a64' -draw "roundrectangle 0,0 95,25 8,8" \
    -fill '#78909c' -draw "polygon $x,0 $((x + 14)),0 $((x + 4)),25 $((x - 10)),25" \
    -fill white -font $font -pointsize 11 -gravity center -draw "text 0,0 'About'" \
    "$frames/logo-$(printf %02d "$i").png"
done
# The shine passes, then the plate rests for two seconds: a light, calm logo that does not keep
# the window repainting.
animate $d/pictures/about.gif 6 "$frames"/logo-0*.png "$frames"/logo-1[0-4].png -delay 200 "$frames"/logo-15.png
rm -f $d/pictures/jump-info.bmp

for i in 0 1 2 3; do
  dots=()
  for k in 0 1 2; do
    colour='#33476e'
    [ "$k" -lt "$i" ] && colour='#9fb4d8'
    dots+=(-fill "$colour" -draw "circle $((160 + k * 20)),140 $((160 + k * 20)),145")
  done
  convert -size 360x220 xc:'#ff00ff' +antialias \
    -fill '#1f2a44' -draw "ellipse 180,110 176,106 0,360" \
    -fill '#ff00ff' -draw "circle 180,170 180,158" \
    -fill white -font $bold -pointsize 34 -gravity center -draw "text 0,-20 'Vornaly'" \
    -fill '#9fb4d8' -font $font -pointsize 13 -draw "text 0,18 'a skinnable browser shell'" \
    -gravity none "${dots[@]}" "$frames/splash-$i.png"
done
animate $d/splash.gif 25 "$frames"/splash-*.png

# The title-bar skin has pages only.
