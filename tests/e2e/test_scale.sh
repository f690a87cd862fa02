#!/usr/bin/env bash
# QUILLMATE_SCALE=2: the window is 640x480 and shows the 320x240 screen with every pixel as a square
# of 2x2, the same screen --screenshot writes.
source "$QUILLMATE_SOURCE_DIR/tests/e2e/lib.sh"

e2e_setup
(cd "$BASE" && env -u DISPLAY ./quillmate --screenshot "$E2E_TMP/screen.png") >/dev/null 2>&1 ||
    fail "--screenshot of the home screen failed"

e2e_start QUILLMATE_SCALE=2
wait_log "Entering Main Loop:" 30
w=""
for _ in $(seq 1 100); do
    w=$(xdotool search --onlyvisible --name '^Quillmate$' 2>/dev/null | head -n 1) && [ -n "$w" ] && break
    sleep 0.1
done
[ -n "$w" ] || fail "no Quillmate window"
geometry=$(xdotool getwindowgeometry "$w" | awk '/Geometry:/ { print $2 }')
[ "$geometry" = "640x480" ] || fail "the window is $geometry, not 640x480"
read -r x y < <(xdotool getwindowgeometry "$w" | awk '/Position:/ { split($2, p, ","); print p[1], p[2] }')

# The window once it stands still (the start-up cross-fade over), below the pass rate.
shot() {
    /usr/bin/import -window root "$E2E_TMP/root.png"
    /usr/bin/convert "$E2E_TMP/root.png" -crop "640x440+${x}+$((y + 40))" +repage "$1"
}
shot "$E2E_TMP/window.png"
for _ in $(seq 1 40); do
    sleep 0.25
    shot "$E2E_TMP/again.png"
    still=$(/usr/bin/compare -metric AE "$E2E_TMP/window.png" "$E2E_TMP/again.png" null: 2>&1 | cut -d' ' -f1 || true)
    [ "$still" = 0 ] && break
    cp "$E2E_TMP/again.png" "$E2E_TMP/window.png"
done
[ "$still" = 0 ] || fail "the window never stood still"

# Every 2x2 square is one colour: taking one pixel of each and doubling it gives the window again.
/usr/bin/convert "$E2E_TMP/window.png" -sample 50% "$E2E_TMP/half.png"
/usr/bin/convert "$E2E_TMP/half.png" -sample 200% "$E2E_TMP/doubled.png"
differ=$(/usr/bin/compare -metric AE "$E2E_TMP/window.png" "$E2E_TMP/doubled.png" null: 2>&1 | cut -d' ' -f1 || true)
[ "$differ" = 0 ] || fail "$differ pixels of the window are not in a square of their own colour"
# And the squares are the screen's pixels (up to how the display widens 16 bits to 24).
/usr/bin/convert "$E2E_TMP/screen.png" -crop 320x220+0+20 +repage "$E2E_TMP/screen_cut.png"
differ=$(/usr/bin/compare -metric AE -fuzz 3% "$E2E_TMP/half.png" "$E2E_TMP/screen_cut.png" null: 2>&1 | cut -d' ' -f1 || true)
[ "$differ" = 0 ] || fail "the window differs from the screen in $differ pixels"
echo "scale: all checks passed"
