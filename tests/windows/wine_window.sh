# tickwave.exe's window under Wine, without any sound server: Enter and keypad Enter end the
# program as Escape does, and closing the window ends it with "Could Not Release hWnd."; and the
# window code's own checks on the real Win32 window manager: class and window style bits,
# centring, a refused window creation and a taken class name.
# Extra arguments: APP_WINDOW_CHECK (tickwave_app_window_check.exe) CLOSE_WINDOW
source "$(dirname "$0")/wine_common.sh"
APP_WINDOW_CHECK=$6
CLOSE_WINDOW=$7

start_xvfb
no_sound_server
create_wine_prefix

echo "== the window code on the Win32 window manager"
status=0
wine "$APP_WINDOW_CHECK" >"$WORK/out.txt" 2>"$WORK/checks.txt" || status=$?
tr -d '\r' <"$WORK/checks.txt"
((status == 0)) || fail "$status of the window checks failed"
crlf $'Window Created!\n'
expect_output "${CRLF}Window Creation ErrorCould Not Unregister Class.Failed To Register The Window Class."

crlf $'Window Created!\nUsing Direct Sound\n  Creating direct sound object: FAILED\nPlaying, press enter to quit\n'
started_lines=$CRLF

# Starts the program and waits for its window, its status lines and the marquee.
start_and_find_window() {
  start_exe
  wait_until 60 "the status lines" output_has "Playing, press enter to quit"
  wait_until 30 "the window" find_exe_window
  wait_until 30 "the marquee's first step" title_is_marquee
}

for key in Return KP_Enter; do
  echo "== $key ends the program"
  start_and_find_window
  focus_exe_window
  press_quit_key "$key"
  expect_player_ends
  expect_output "$started_lines"
done

echo "== closing the window ends the program; the destroyed window cannot be released"
start_and_find_window
"$CLOSE_WINDOW" "$WINDOW"
expect_player_ends
expect_output "${started_lines}Could Not Release hWnd."
echo "PASS"
