#!/usr/bin/env bash
# The SDL 1.2 the front-end runs on: classic SDL in the plain run of the end-to-end tests, and
# sdl12-compat over SDL 2 in the compat leg (QUILLMATE_E2E_SDL_DIR set), where the window is
# again 320x240 and the skin is drawn.
source "$QUILLMATE_SOURCE_DIR/tests/e2e/lib.sh"

e2e_setup
e2e_start
wait_log "Entering Main Loop:"

libraries=$(sdl_libraries "$QM_PID")
if [ -n "${QUILLMATE_E2E_SDL_DIR:-}" ]; then
    check_sdl_library "$QM_PID"
    grep -q '^libSDL2 ' <<<"$libraries" || fail "no SDL 2 under sdl12-compat: $libraries"
else
    grep -q '^libSDL-1.2 ' <<<"$libraries" || fail "no libSDL-1.2 loaded: $libraries"
    if grep -q 'sdl12-compat\|^libSDL2 ' <<<"$libraries"; then fail "classic SDL expected: $libraries"; fi
fi

window=""
for _ in $(seq 1 100); do
    window=$(quillmate_window) && break
    sleep 0.1
done
[ -n "$window" ] || fail "no Quillmate window"
geometry=$(xdotool getwindowgeometry "$window" | awk '/Geometry:/ { print $2 }')
[ "$geometry" = 320x240 ] || fail "the window is $geometry, not 320x240"
wait_steady "$E2E_TMP/shot.png"
[ "$(colours "$E2E_TMP/shot.png")" -gt 10 ] || fail "the skin is not drawn"
echo "quillmate on $(awk '$1 == "libSDL-1.2" { print $2 }' <<<"$libraries"): a ${geometry} window"
