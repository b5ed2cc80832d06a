#!/usr/bin/env bash
# Renders the PNG sizes of the icon from vornaly.svg (rsvg-convert, Debian package librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 22 24 32 48 64 128 256; do
  rsvg-convert -w "$size" -h "$size" vornaly.svg -o "vornaly-$size.png"
done
