#!/usr/bin/env bash
# Writes the same small picture as PNG, BMP and TGA with ImageMagick, so the
# readers are checked against files another program wrote.
set -euo pipefail
OUT="$1"
CONVERT=/usr/bin/convert
mkdir -p "$OUT"
picture=(-size 3x2 xc:white
    -fill '#FF0000' -draw 'point 0,0' -fill '#00FF00' -draw 'point 1,0' -fill '#0000FF' -draw 'point 2,0'
    -fill '#000000' -draw 'point 1,1' -fill '#808040' -draw 'point 2,1')
"$CONVERT" "${picture[@]}" "PNG24:$OUT/picture.png"
"$CONVERT" "${picture[@]}" -alpha set -channel A -fx 'i==0&&j==1?0:1' +channel "PNG32:$OUT/picture-alpha.png"
"$CONVERT" "${picture[@]}" -type TrueColor "BMP3:$OUT/picture.bmp"
# Without an explicit orientation this ImageMagick stores the top row first
# while its header says bottom-up; TopLeft gives a consistent top-down file.
"$CONVERT" "${picture[@]}" -orient TopLeft -type TrueColor "$OUT/picture.tga"
"$CONVERT" "${picture[@]}" -orient TopLeft -type TrueColor -compress RLE "$OUT/picture-rle.tga"
