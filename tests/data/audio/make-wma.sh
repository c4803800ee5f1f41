#!/usr/bin/env bash
# Makes the small WMA samples next to this script. Run once by hand when they
# change (needs ffmpeg and python3); the generated files are committed, so the
# tests never need ffmpeg.
#   tagged.wma    0.1 s of silence with tags written by ffmpeg
#   plain.wma     the same without tags; tests add attributes and pictures
#   odd-rate.wma  plain.wma with an average byte rate of 15,999 (127,992 bit/s)
set -euo pipefail
cd "$(dirname "$0")"

encode() {
    ffmpeg -v error -y -f lavfi -i "anullsrc=r=44100:cl=stereo" -t 0.1 \
        -c:a wmav2 -b:a 128k -fflags +bitexact -flags:a +bitexact -map_metadata -1 "$@"
}

encode -metadata artist="Nora Quill" -metadata album="Harbour Lights" -metadata title="Low Tide" \
    -metadata "WM/Year=2011" -metadata comment="Recorded at home" -metadata track="7/12" \
    -metadata genre="Ambient" tagged.wma
encode plain.wma

python3 - <<'PY'
import struct
data = bytearray(open("plain.wma", "rb").read())
stream_properties = bytes.fromhex("9107dcb7b7a9cf118ee600c00c205365")
audio_media = bytes.fromhex("409e69f84d5bcf11a8fd00805f5c442b")
at = data.index(stream_properties)
assert data[at + 24:at + 40] == audio_media
# WAVEFORMATEX.nAvgBytesPerSec: 24 bytes object header, 54 bytes stream fields, 8
avg = at + 24 + 54 + 8
data[avg:avg + 4] = struct.pack("<I", 15999)
open("odd-rate.wma", "wb").write(data)
PY
