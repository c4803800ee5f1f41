#!/usr/bin/env bash
# Draws the status line's progress picture: five dots in a row, 56 x 16 pixels,
# with a dark dot running from left to right in eight frames of 100 ms.
set -euo pipefail
cd "$(dirname "$0")"
frames=()
for i in 0 1 2 3 4 5 6 7; do
    draw=""
    for d in 0 1 2 3 4; do
        x=$((8 + d * 10))
        if [ "$d" -eq "$((i % 5))" ] && [ "$i" -lt 5 ]; then fill="#1E466E"; else fill="#B4C8DC"; fi
        draw+="fill $fill circle $x,8 $((x + 3)),8 "
    done
    frames+=(\( -size 56x16 xc:none -draw "$draw" \))
done
convert -delay 10 -loop 0 -dispose background "${frames[@]}" -layers Optimize progress.gif
