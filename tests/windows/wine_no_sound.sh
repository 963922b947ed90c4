# tickwave.exe under Wine without any sound server: DirectSound cannot be created, and the program
# goes on with its window, centred across the screen, and its title marquee until Escape.
source "$(dirname "$0")/wine_common.sh"

start_xvfb
no_sound_server
create_wine_prefix

start_exe
wait_until 60 "the status lines" output_has "Playing, press enter to quit"
wait_until 30 "the window" find_exe_window
wait_until 30 "the marquee's first step" title_is_marquee
expect_marquee
crlf $'Window Created!\nUsing Direct Sound\n  Creating direct sound object: FAILED\nPlaying, press enter to quit\n'
started_lines=$CRLF
expect_output "$started_lines"

# Wine shows the client area as the X window and leaves the frame to a window manager, so the X
# window and the outer window share their horizontal centre: the screen's (1280 / 2), give or
# take the pixel that the halving of odd sizes loses.
eval "$(xdotool getwindowgeometry --shell "$WINDOW")"
centre=$((X + WIDTH / 2))
echo "window at x = $X, $WIDTH wide"
((centre >= 639 && centre <= 641)) || fail "the window spans x = $X..$((X + WIDTH)), not centred"

sleep 1
kill -0 "$PLAYER" 2>/dev/null || fail "the program ended by itself"
focus_exe_window
press_quit_key Escape
expect_player_ends
# Escape ends it without a shutdown failure line.
expect_output "$started_lines"
echo "PASS"
