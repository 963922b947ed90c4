# Shared by the Windows program's scripts: tickwave.exe under Wine (64-bit), in a fresh, quiet
# Wine prefix of the run's own, on our own Xvfb and (where a script starts it) PulseAudio. The
# display, sound-server and waiting helpers are the Linux player's (tests/player/e2e/common.sh).
# Installs nothing: wine, and what common.sh names, must be there.
# Arguments of every script: TICKWAVE_EXE TICKWAVE MATCH_RECORDING CREDITS_TXT SONG_BIN
#   TICKWAVE_EXE: the Windows program; TICKWAVE: the native program from the same build, for
#   `tickwave render`; SONG_BIN: the song image built into TICKWAVE_EXE.
TICKWAVE_EXE=$1
source "$(dirname "${BASH_SOURCE[0]}")/../player/e2e/common.sh" "$2" "" "$3" "$4" "$5"

# Wine's own programs (wineboot, wineserver) and those of its 64-bit build.
export PATH="$PATH:/usr/lib/wine"
export WINEPREFIX="$WORK/wineprefix"
export WINEARCH=win64
# Quiet: no debug channels, and no offer to install Mono or Gecko (no .NET, no HTML here).
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="

# Ends every Wine process of our prefix before the Linux player's clean-up removes the folder.
wine_cleanup() {
  [[ -d $WINEPREFIX ]] && wineserver -k 2>/dev/null || true
  cleanup
}
trap wine_cleanup EXIT

# A new prefix, made on our display and with our sound server settings in the environment.
create_wine_prefix() {
  wineboot -i >"$WORK/wineboot.log" 2>&1 || fail "wineboot: $(tail -n 5 "$WORK/wineboot.log")"
  wineserver -w
}

# Runs tickwave.exe in the background; PLAYER is the process id, which Wine also puts on the
# program's X windows (_NET_WM_PID).
start_exe() {
  wine "$TICKWAVE_EXE" >"$WORK/out.txt" 2>"$WORK/err.txt" &
  PLAYER=$!
  PIDS+=("$PLAYER")
}

# Sets WINDOW to the X window of the program's main window: of the program's X windows, the one
# holding its title (Wine also makes one for the input method, "Default IME").
find_exe_window() {
  WINDOW=""
  local candidate
  for candidate in $(xdotool search --pid "$PLAYER" 2>/dev/null); do
    [[ $(xdotool getwindowname "$candidate" 2>/dev/null) == "Default IME" ]] || WINDOW=$candidate
  done
  [[ -n $WINDOW ]]
}

# No window manager runs on our display, so nothing hands the X input focus to the window the
# program brought to the front; we give it as a window manager would on a click.
focus_exe_window() {
  xdotool windowfocus --sync "$WINDOW"
  wait_until 30 "the keyboard focus on the window" window_has_focus
}

title() { xdotool getwindowname "$WINDOW" 2>/dev/null; }
title_is_marquee() { [[ $(title) != "Loading..." && -n $(title) ]]; }

# crlf TEXT: sets CRLF to TEXT as the C runtime writes it on Windows, whose text mode ends each
# line with CR LF.
crlf() { CRLF=${1//$'\n'/$'\r\n'}; }

# expect_marquee: the title is 60 characters of the credits line's first 80 bytes, read from some
# offset on and wrapping past the 80th (0 bytes show as spaces), and it moves.
expect_marquee() {
  local line
  line=$(head -c 80 "$CREDITS" | tr '\0\n' '  ')
  ((${#line} == 80)) || fail "the credits line is shorter than 80 bytes"
  local first
  first=$(title)
  ((${#first} == 60)) || fail "the title '$first' is ${#first} characters long, not 60"
  [[ "$line$line" == *"$first"* ]] || fail "the title '$first' is not a slice of the credits line"
  title_moved() { [[ $(title) != "$first" ]]; }
  wait_until 30 "the marquee to move" title_moved
  local second
  second=$(title)
  ((${#second} == 60)) && [[ "$line$line" == *"$second"* ]] ||
    fail "the title '$second' is not 60 characters of the credits line"
}
