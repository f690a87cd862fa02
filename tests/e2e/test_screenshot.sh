#!/usr/bin/env bash
# quillmate --screenshot: the picture is 320x240 and shows what the window shows after the same
# keys, once it has come to rest; bad keys are refused; questions change nothing on disk.
source "$QUILLMATE_SOURCE_DIR/tests/e2e/lib.sh"

e2e_setup

# The pixels of two pictures that differ below the pass rate (the top 20 rows).
same_below_rate() {
    /usr/bin/convert "$1" -crop 320x220+0+20 +repage "$E2E_TMP/cut1.png"
    /usr/bin/convert "$2" -crop 320x220+0+20 +repage "$E2E_TMP/cut2.png"
    /usr/bin/compare -metric AE "$E2E_TMP/cut1.png" "$E2E_TMP/cut2.png" null: 2>&1 | cut -d' ' -f1 || true
}

# Runs --screenshot in the base directory without a display; its status in $status.
shoot() {
    status=0
    (cd "$BASE" && env -u DISPLAY ./quillmate --screenshot "$@") >"$E2E_TMP/shot.out" 2>"$E2E_TMP/shot.err" || status=$?
}

shoot "$E2E_TMP/home_first.png"
[ "$status" -eq 0 ] || fail "--screenshot of the top menu ended with status $status"
shoot "$E2E_TMP/group.png" Right Right c
[ "$status" -eq 0 ] || fail "--screenshot ended with status $status: $(tail -n 5 "$E2E_TMP/shot.err")"
grep -qF "Screenshot written to $E2E_TMP/group.png" "$E2E_TMP/shot.out" || fail "no word of the written file"
[ "$(/usr/bin/identify -format '%wx%h' "$E2E_TMP/group.png")" = "320x240" ] || fail "the picture is not 320x240"

# The same keys in the window; the screen is compared once it stands still, below the pass rate.
e2e_start
wait_log "Entering Main Loop:" 30
wait_steady "$E2E_TMP/home.png"
press Right Right c
wait_log "Control returned to menu - current state: 2"
wait_steady "$E2E_TMP/window.png"
# The screen has 16 bits a pixel; how the display widens them to 24 (the low bits 0, as in the
# picture, or repeating the high ones, as SDL 2 does) is the display's, so each channel may differ
# by up to 7 of 255.
/usr/bin/convert "$E2E_TMP/group.png" -crop 320x220+0+20 +repage "$E2E_TMP/cut1.png"
/usr/bin/convert "$E2E_TMP/window.png" -crop 320x220+0+20 +repage "$E2E_TMP/cut2.png"
differ=$(/usr/bin/compare -metric AE -fuzz 3% "$E2E_TMP/cut1.png" "$E2E_TMP/cut2.png" null: 2>&1 | cut -d' ' -f1 || true)
[ "$differ" = 0 ] || fail "the picture and the window differ in $differ pixels"

# After a launch the window resumes where it was; a picture starts on the top menu all the same.
press c
wait_count "Returning..." 1 30
wait_count "Entering Main Loop:" 2 30
[ -f "$BASE/state/resume.txt" ] || fail "the launch saved no state to resume"
shoot "$E2E_TMP/home_after_launch.png"
[ "$status" -eq 0 ] || fail "--screenshot after a launch ended with status $status"
differ=$(same_below_rate "$E2E_TMP/home_first.png" "$E2E_TMP/home_after_launch.png")
[ "$differ" = 0 ] || fail "after a launch the picture starts elsewhere than the top menu: $differ pixels differ"
grep -qF "*** RESUMED" "$E2E_TMP/shot.err" && fail "the picture resumed: $(grep -F '*** RESUMED' "$E2E_TMP/shot.err")"

# A relative picture path is the folder's it was started in, whatever folder the listing entered;
# and the picture is all it writes: FAVOURITE on a game leaves the state files as they were.
state_before=$(cd "$BASE" && find state -type f -exec sha256sum {} + | sort)
rm -f "$BASE/favourite.png"
shoot favourite.png Right Right c s Down c
[ "$status" -eq 0 ] || fail "--screenshot of FAVOURITE ended with status $status"
grep -qF "*** FAVOURITE ADDED" "$E2E_TMP/shot.err" || fail "the keys did not reach FAVOURITE: $(grep -F FAVOURITE "$E2E_TMP/shot.err")"
[ -f "$BASE/favourite.png" ] || fail "the picture is not in the folder it was started in: $(cd "$BASE" && find . -name favourite.png)"
[ ! -e "$BASE/state/favourites.txt" ] || fail "--screenshot wrote state/favourites.txt"
[ "$(cd "$BASE" && find state -type f -exec sha256sum {} + | sort)" = "$state_before" ] || fail "--screenshot changed the state files"
rm -f "$BASE/favourite.png"

# A question is shown and answered no: the Delete of the file manager's first entry leaves it be.
first=$(cd "$BASE" && ls -a | sort | head -n 1)
before=$(cd "$BASE" && find . -type f -exec sha256sum {} + | sort)
shoot "$E2E_TMP/delete.png" c s Down Down Down Down c c
[ "$status" -eq 0 ] || fail "--screenshot through a question ended with status $status"
shoot "$E2E_TMP/dialog.png" c s Down Down Down Down c
[ "$status" -eq 0 ] || fail "--screenshot of a question ended with status $status"
[ "$(colours "$E2E_TMP/dialog.png")" -gt 50 ] || fail "the question's picture is blank"
# The question is drawn over the screen it was asked from.
shoot "$E2E_TMP/asked_from.png" c s Down Down Down Down
drawn=$(/usr/bin/compare -metric AE "$E2E_TMP/asked_from.png" "$E2E_TMP/dialog.png" null: 2>&1 | cut -d' ' -f1 || true)
[ "$drawn" != 0 ] || fail "the question's picture does not show the question"
# The keyboard is left as x leaves it, and the keys after it are acted on: a Rename typed into
# and left, then Down, shows what Down alone shows; a second keyboard after the first is asked too.
shoot "$E2E_TMP/straight.png" c Down Down Down Down
[ "$status" -eq 0 ] || fail "--screenshot of a pane ended with status $status"
shoot "$E2E_TMP/past_keyboard.png" c Down Down Down s Down c Down Right x Down
[ "$status" -eq 0 ] || fail "--screenshot past the keyboard ended with status $status"
grep -qF "**** USER CANCELED RENAME" "$E2E_TMP/shot.err" || fail "the keyboard was not left by its cancel"
differ=$(same_below_rate "$E2E_TMP/past_keyboard.png" "$E2E_TMP/straight.png")
[ "$differ" = 0 ] || fail "the keys after the keyboard were not acted on: the pictures differ in $differ pixels"
shoot "$E2E_TMP/second_keyboard.png" c Down Down Down s Down c x Down Down s Down c Right
[ "$status" -eq 0 ] || fail "--screenshot through two keyboards ended with status $status"
grep -qF "**** ATTEMPTING RENAME OF: layer[3].menu[0].content[5].filename=helper" "$E2E_TMP/shot.err" ||
    fail "the second Rename, after the first keyboard, was not asked: $(grep -F RENAME "$E2E_TMP/shot.err")"
[ "$(grep -c "OSK Main Loop:" "$E2E_TMP/shot.err")" -eq 2 ] || fail "the second keyboard was not shown"
# A script that ends on the keyboard still shows it, typed into.
shoot "$E2E_TMP/keyboard.png" c Down Down Down s Down c Down Right Right
[ "$status" -eq 0 ] || fail "--screenshot of the keyboard ended with status $status"
differ=$(same_below_rate "$E2E_TMP/keyboard.png" "$E2E_TMP/straight.png")
[ "$differ" != 0 ] || fail "the picture of the keyboard does not show it"
after=$(cd "$BASE" && find . -type f -exec sha256sum {} + | sort)
[ "$before" = "$after" ] || fail "--screenshot changed files of the installation"

shoot "$E2E_TMP/bad.png" Right Jump
[ "$status" -eq 1 ] || fail "an unknown key gives status $status"
grep -qF '"Jump" is no key' "$E2E_TMP/shot.err" || fail "no message for an unknown key"
[ ! -e "$E2E_TMP/bad.png" ] || fail "a picture was written for an unknown key"
echo "screenshot: all checks passed"
