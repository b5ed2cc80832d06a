#!/usr/bin/env bash
# Regenerates the GIFs written by other encoders (ImageMagick and gifsicle). The files are
# checked in; the tests only compare what the library reads from them with giflib.
set -euo pipefail
cd "$(dirname "$0")"
t=$(mktemp -d)
trap 'rm -rf "$t"' EXIT

# ImageMagick
convert -size 64x48 gradient:red-blue -swirl 90 -colors 256 im-still-256.gif
convert -size 61x37 plasma:fractal -seed 7 -colors 16 im-plasma-16.gif 2>/dev/null || \
  convert -seed 7 -size 61x37 plasma:fractal -colors 16 im-plasma-16.gif
convert -size 40x30 pattern:checkerboard -monochrome im-mono.gif
convert -size 50x40 gradient:yellow-green -colors 64 -interlace GIF im-interlaced.gif
convert -seed 3 -size 33x33 xc:white \
  \( -clone 0 -fill red -draw "circle 16,16 16,4" \) \
  \( -clone 0 -fill blue -draw "rectangle 5,5 20,12" -transparent white \) \
  -delete 0 -set delay 20 -dispose Background -loop 3 im-anim-dispose.gif
convert -size 24x24 xc:none -fill '#0f0' -draw "circle 12,12 12,3" -comment "made by ImageMagick" im-transparent.gif
convert -size 20x10 xc:red GIF87:im-87a.gif

# gifsicle
convert -size 48x48 xc:black -fill white -draw "circle 24,24 24,8" "$t/a.gif"
convert -size 48x48 xc:black -fill white -draw "circle 28,24 28,8" "$t/b.gif"
convert -size 48x48 xc:black -fill white -draw "circle 32,24 32,8" "$t/c.gif"
gifsicle -O3 --delay 5 --loopcount=forever "$t/a.gif" "$t/b.gif" "$t/c.gif" > gs-anim-optimized.gif
gifsicle --interlace im-still-256.gif > gs-interlaced.gif
gifsicle --colors 7 --dither im-still-256.gif > gs-7colors.gif
gifsicle --crop 10,10+30x20 --comment "cropped by gifsicle" im-plasma-16.gif > gs-cropped.gif
gifsicle --no-loopcount --disposal previous --transparent '#000000' "$t/a.gif" "$t/c.gif" > gs-anim-previous.gif
