#!/usr/bin/env bash
# A compiled program dropped into games/ as a .gpe starts as a program (not through a shell that
# would read it as a script), in the games folder, and the front-end comes back after it through
# the return script. The bundled sample games stay shell scripts that start the same way.
source "$QUILLMATE_SOURCE_DIR/tests/e2e/lib.sh"
: "${QUILLMATE_E2E_NATIVE_GAME:?QUILLMATE_E2E_NATIVE_GAME must name the compiled sample game}"

e2e_setup
CONF="$BASE/conf_quillmate.xml"
xpath() { xmllint --xpath "$1" "$CONF" 2>/dev/null; }

# Sorted by name, it comes first in the Games listing.
game="$BASE/games/A Native Game.gpe"
cp "$QUILLMATE_E2E_NATIVE_GAME" "$game"
chmod 755 "$game"
[ "$(head -c 4 "$game" | od -An -c | tr -d ' ')" = '177ELF' ] || fail "the sample program is not compiled"
[ "$(xpath "string(/quillmate/sort)")" = name ] || fail "the bundled configuration does not sort by name"
for script in "$BASE"/games/*.gpe "$BASE"/games/*/*.gpe; do
    [ "$script" = "$game" ] && continue
    [ -x "$script" ] || fail "the sample game $script is not executable"
    [ "$(head -n 1 "$script")" = "#!/bin/sh" ] || fail "the sample game $script has no #!/bin/sh line"
done

e2e_start
wait_log "Entering Main Loop:" 30
open_group Games
wait_log "A Native Game.gpe"

# The first item of the listing is the compiled game.
press c
wait_log "command: " 20
launched=$(grep -F "command: " "$LOG" | head -n 1)
[[ "$launched" == *'/A Native Game.gpe"' ]] || fail "the command line does not run the compiled game: $launched"
wait_log "Returning..." 30
wait_count "Entering Main Loop:" 2 30
if grep -qF "Error - execl(" "$LOG"; then fail "the launch failed"; fi
if grep -qiF "cannot execute" "$LOG"; then fail "the compiled game was run as a script: $(grep -iF "cannot execute" "$LOG")"; fi
games_dir=$(cd "$BASE/games" && pwd -P)
grep -qxF "native game $game is running in $games_dir with 0 argument(s)" "$OUT" ||
    fail "the compiled game did not run as a program in $games_dir: $(grep -F "native game" "$OUT" || echo "no output of it")"
kill -0 "$QM_PID" 2>/dev/null || fail "the front-end did not keep running after it came back"

# The front-end came back where it was (the bundled configuration resumes): in the Games listing,
# on the compiled game. A bundled sample game (a script with a #! line), the next item of the
# listing, starts the same way and returns too.
wait_log "*** RESUMED: " 20
press Right c
wait_count "command: " 2 20
wait_count "Returning..." 2 30
wait_count "Entering Main Loop:" 3 30
grep -q "(a sample game) is running" "$OUT" || fail "the sample game after it did not run"
echo "a compiled .gpe and a sample game script both start from games/ and return"
