#!/usr/bin/env bash
# A memory card and a configuration as a hostile user fills them: a label of 5 MB, a picture of
# 64x40000 pixels in 10 KB, and a FIFO, a socket and an endless device named like thumbnails of
# listed files. Start-up goes on, the Games group opens, its folder is listed, and the front-end
# keeps running.
source "$QUILLMATE_SOURCE_DIR/tests/e2e/lib.sh"

e2e_setup

# The label, as a top-menu command of its own after the skin.
python3 - "$BASE/conf_quillmate.xml" <<'PY'
import sys
path = sys.argv[1]
text = open(path).read()
label = "<command><id>NONE</id><label>" + "W" * (5 * 1024 * 1024) + "</label></command>"
text = text.replace("<skin>dusk</skin>", "<skin>dusk</skin>" + label, 1)
open(path, "w").write(text)
PY

games="$BASE/games"
python3 - "$games/tall.png" <<'PY'
import struct, sys, zlib
w, h = 64, 40000
def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))
rows = zlib.compress((b"\0" + b"\0" * (w * 4)) * h, 9)
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
png += chunk(b"IDAT", rows) + chunk(b"IEND", b"")
open(sys.argv[1], "wb").write(png)
PY
printf 'game\n' >"$games/tall.gpe"
printf 'game\n' >"$games/pipe.gpe"
mkfifo "$games/pipe.png"
printf 'game\n' >"$games/sock.gpe"
mkdir -p "$BASE/icons"
python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' "$BASE/icons/sock.png"
printf 'game\n' >"$games/zero.gpe"
ln -s /dev/zero "$BASE/icons/zero.png"

e2e_start
wait_log "Entering Main Loop:" 60
grep -qF "*** ERROR: the text of label is cut to 4096 bytes" "$LOG" || fail "the long label was not cut with its log line"

# The position of the Games group in the top menu, from the start-up rendering's item names.
position=$(awk '/^\*\*\* [0-9]+$/ { item = 1; next } item { print; item = 0 } /^\.\.\.Finished Rendering Contents$/ { exit }' "$LOG" |
    grep -nxF "Games" | head -n 1 | cut -d: -f1)
[ -n "$position" ] || fail "the top menu lists no Games group"
keys=()
for _ in $(seq 2 "$position"); do keys+=(Right); done
renderings=$(count_log "...Finished Rendering Contents")
press "${keys[@]}" c

wait_log "Scanning folders for applicable files:" 30
# The group layer's rendering, then the bookmark layer's.
wait_count "...Finished Rendering Contents" $((renderings + 2)) 60
# The picture is decoded when its item is first drawn, and left out then.
wait_log "*** ERROR: $games/tall.png is a picture of 64x40000 pixels, larger than 4096x4096" 30 ||
    fail "the tall picture was not left out with its log line"
for name in tall.gpe pipe.gpe sock.gpe zero.gpe; do
    grep -qxF "$name" "$LOG" || fail "$name is not listed"
done
sleep 1
kill -0 "$QM_PID" 2>/dev/null || fail "quillmate ended after listing the hostile folder"
echo "hostile files: start-up went on, the folder was listed, the front-end runs"
