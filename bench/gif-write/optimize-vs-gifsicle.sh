#!/bin/sh
# Sizes of animated GIFs after `vornaly-gif save --optimize` and after `gifsicle -O2`.
# Usage: bench/gif-write/optimize-vs-gifsicle.sh [BUILD_DIR] [GIF...]
# Without GIFs it makes two test animations with ImageMagick (full frames, as ImageMagick writes
# them) and also takes the animated files of tests/data/gif.
set -eu
build=${1:-build}
[ $# -gt 0 ] && shift
tool="$build/vornaly-gif"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [ $# -eq 0 ]; then
    convert -size 320x240 plasma:fractal -seed 5 -colors 64 "$work/bg.png"
    for i in $(seq 0 29); do
        x=$((20 + i * 9))
        convert "$work/bg.png" -fill red -draw "circle $x,120 $((x + 20)),120" \
            -fill yellow -draw "rectangle 10,$((10 + i * 6)) 40,$((30 + i * 6))" "$work/f$(printf %02d "$i").png"
    done
    convert -delay 5 -loop 0 "$work"/f*.png +map "$work/moving-shapes.gif"
    convert -size 480x270 gradient:navy-orange -swirl 180 "$work/wide.png"
    for i in $(seq 0 19); do
        convert "$work/wide.png" -roll +$((i * 6))+0 -fill white -draw "rectangle 20,$((40 + i * 10)) 60,$((50 + i * 10))" "$work/p$(printf %02d "$i").png"
    done
    convert -delay 8 -loop 0 "$work"/p*.png -colors 128 "$work/panning.gif"
    set -- "$work/moving-shapes.gif" "$work/panning.gif" tests/data/gif/suite/animated_*.gif tests/data/gif/encoders/*anim*.gif
fi
printf '%-50s %10s %10s %10s\n' file original vornaly gifsicle
for gif in "$@"; do
    "$tool" save "$gif" "$work/ours.gif" --optimize >/dev/null
    gifsicle -O2 "$gif" -o "$work/theirs.gif"
    printf '%-50s %10d %10d %10d\n' "$(basename "$gif")" "$(stat -c %s "$gif")" "$(stat -c %s "$work/ours.gif")" \
        "$(stat -c %s "$work/theirs.gif")"
done
