#!/usr/bin/env bash
# The bundled installation starts cleanly: every image, font and file of its skin loads, nothing is
# reported as missing or unreadable, and what is on screen is really drawn from the skin.
source "$QUILLMATE_SOURCE_DIR/tests/e2e/lib.sh"

problems() { e2e_output | grep -E "ERROR|failed to load|TTF_OpenFont|could not parse" || true; }

# Screenshots until one shows at least MIN colours (within about five seconds); NAME names it.
# The skin's slideshow, panels and icons give many hundreds; a black or half-drawn window a handful.
expect_colours() {
    local name=$1 min=$2 shot="$E2E_TMP/$1.png" count=0
    for _ in $(seq 1 50); do
        screenshot "$shot"
        count=$(colours "$shot")
        [ "$count" -ge "$min" ] && return 0
        sleep 0.1
    done
    fail "the $name screen shows only $count colours"
}

e2e_setup
e2e_start
wait_log "Entering Main Loop:" 30

errors=$(problems)
[ -z "$errors" ] || fail "the bundled installation reports problems at start-up:
$errors"
expect_colours home 400

# The top menu lists the two commands (Files, View), then the groups: Games is the third entry.
# Opening it slides in the group and bookmark layers; Y then slides in the context menu. Their
# pictures, thumbnails and icons load without a complaint either.
press Right Right c
wait_log "Control returned to menu - current state: 2"
expect_colours group 400
press s
expect_colours context 400
errors=$(problems)
[ -z "$errors" ] || fail "opening a group and its context menu reports problems:
$errors"
echo "bundled skin: all checks passed"
