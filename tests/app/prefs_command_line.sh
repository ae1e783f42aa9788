#!/bin/sh
# End-to-end check of `knockabout prefs` through the built executable.
# Usage: prefs_command_line.sh path/to/knockabout
set -u
bin="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# expect_run CODE STDOUT COMMAND...: runs the command, checks its exit code and its whole stdout
expect_run() {
    want_code="$1"
    want_out="$2"
    shift 2
    out="$("$@" 2>"$work/stderr")"
    code=$?
    [ "$code" = "$want_code" ] || fail "$* exited $code, expected $want_code (stderr: $(cat "$work/stderr"))"
    [ "$out" = "$want_out" ] || fail "$* printed '$out', expected '$want_out'"
}

expect_run 0 "knockabout $(sed -n 's/^project(knockabout VERSION \([0-9.]*\).*/\1/p' "$(dirname "$0")/../../CMakeLists.txt")" \
    "$bin" --version

# --data-dir after the verb and before the subcommand
expect_run 0 "" "$bin" prefs set SoundOn int 0 --data-dir "$work/d"
expect_run 0 "0" "$bin" prefs get SoundOn --data-dir "$work/d"
expect_run 0 "" "$bin" --data-dir "$work/d" prefs set playerName string "Kim Lee"
expect_run 0 "$(printf 'SoundOn\tint\t0\nplayerName\tstring\tKim Lee')" "$bin" prefs list --data-dir "$work/d"
[ -f "$work/d/prefs.db" ] || fail "no database at $work/d/prefs.db"

# usage mistakes: exit 2 with a message on stderr and nothing on stdout
expect_run 2 "" "$bin" prefs set SoundOn bool 1 --data-dir "$work/d"
grep -q 'unknown type "bool"' "$work/stderr" || fail "no message for a bad type: $(cat "$work/stderr")"
expect_run 2 "" "$bin" prefs set SoundOn int abc --data-dir "$work/d"
expect_run 2 "" "$bin" prefs set SoundOn int 99999999999 --data-dir "$work/d"
expect_run 2 "" "$bin" prefs get NoSuchKey --data-dir "$work/d"
grep -q 'no key "NoSuchKey"' "$work/stderr" || fail "no message for an unknown key: $(cat "$work/stderr")"
expect_run 2 "" "$bin" prefs delete NoSuchKey --data-dir "$work/d"
expect_run 2 "" "$bin" prefs --data-dir "$work/d"
expect_run 2 "" "$bin" --no-such-option
expect_run 0 "0" "$bin" prefs get SoundOn --data-dir "$work/d"

# without --data-dir the store lives under $XDG_DATA_HOME/knockabout, then ~/.local/share/knockabout
expect_run 0 "" env XDG_DATA_HOME="$work/xdg" "$bin" prefs set MusicOn int 1
[ -f "$work/xdg/knockabout/prefs.db" ] || fail "XDG_DATA_HOME was not used"
expect_run 0 "" env -u XDG_DATA_HOME HOME="$work/home" "$bin" prefs set MusicOn int 1
[ -f "$work/home/.local/share/knockabout/prefs.db" ] || fail "HOME was not used"

expect_run 0 "" "$bin" prefs delete SoundOn --data-dir "$work/d"
expect_run 0 "removed 1 key from $work/d/prefs.db" "$bin" prefs reset --data-dir "$work/d"
expect_run 0 "" "$bin" prefs list --data-dir "$work/d"

# with no subcommand the game starts in a window; with no display it says so and fails
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$bin" --data-dir "$work/d" 2>&1)
code=$?
[ "$code" -eq 1 ] || fail "knockabout with no display exited $code"
case "$out" in *"no display found"*) ;; *) fail "knockabout with no display said: $out" ;; esac

if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s)" >&2
    exit 1
fi
echo "prefs command line: all checks passed"
