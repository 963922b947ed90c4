# The window under Xvfb: 400 pixels wide outside, centred by its outer rectangle, the marquee in
# its title; real key presses of Escape, Enter and keypad Enter end the program, other keys do
# not; closing the window ends it too. No sound server, so sound set-up fails and the window
# carries on alone. Without a window manager the window has no frame and is 400 × 1; with one
# (a sixth argument, window-manager: openbox) the title bar makes it as high as the frame plus
# the least client area, 1 pixel.
source "$(dirname "$0")/common.sh"

start_xvfb
[[ ${6:-} == window-manager ]] && start_window_manager
no_sound_server

read -r screen_width screen_height < <(xwininfo -root | awk '/^  Width:/ {w=$2} /^  Height:/ {h=$2} END {print w, h}')
# The 80 credits bytes the title shows 60 of; 0 bytes show as spaces.
credits=$(head -c 80 "$CREDITS" | tr '\0' ' ')
started_lines=$'Window Created!\nUsing Direct Sound\n  Creating direct sound object: FAILED\nPlaying, press enter to quit\n'

title() { xdotool getwindowname "$WINDOW" 2>/dev/null; }
title_is_marquee() {
  local t
  t=$(title) || return 1
  [[ ${#t} -eq 60 && "$credits$credits" == *"$t"* ]]
}
title_differs_from() { local t; t=$(title) && [[ $t != "$1" ]]; }

# Starts the player and waits for its window, its status lines and a marquee title.
start_and_find_window() {
  start_player "$@"
  wait_until 30 "the status lines" output_has "Playing, press enter to quit"
  wait_until 30 "the window" find_window
  wait_until 30 "a marquee title" title_is_marquee
  wait_until 30 "the keyboard focus on the window" window_has_focus
}

echo "== the window's size, position and title"
start_and_find_window
geometry=$(xwininfo -id "$WINDOW")
x=$(awk '/Absolute upper-left X:/ {print $4}' <<<"$geometry")
y=$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$geometry")
width=$(awk '/^  Width:/ {print $2}' <<<"$geometry")
height=$(awk '/^  Height:/ {print $2}' <<<"$geometry")
# The frame around the client area (left, right, top, bottom), as the window manager declares it;
# none without one.
read -r left right top bottom < <(xprop -id "$WINDOW" _NET_FRAME_EXTENTS |
  awk -F' = ' 'NF == 2 {gsub(",", "", $2); print $2} NF != 2 {print "0 0 0 0"}')
outer_x=$((x - left)) outer_y=$((y - top))
outer_width=$((left + width + right)) outer_height=$((top + height + bottom))
echo "client ${width}x$height at $x,$y; frame $left,$right,$top,$bottom;" \
  "outer ${outer_width}x$outer_height at $outer_x,$outer_y"
[[ $outer_width == 400 && $height == 1 ]] ||
  fail "the window is ${outer_width}x$outer_height outside, its client area ${width}x$height"
expected_x=$(((screen_width - outer_width) / 2))
expected_y=$(((screen_height - outer_height) / 2))
[[ $outer_x == "$expected_x" && $outer_y == "$expected_y" ]] ||
  fail "the window is at $outer_x,$outer_y, not centred at $expected_x,$expected_y on ${screen_width}x$screen_height"
first_title=$(title)
wait_until 30 "the marquee to move" title_differs_from "$first_title"
title_is_marquee || fail "the title '$(title)' is not 60 characters of the credits line"
echo "title: '$first_title' -> '$(title)'"

echo "== other keys do not end the program; Escape does"
xdotool key a space Left F5 Tab
# Two more marquee steps: the main loop has pumped the keys' messages since.
for _ in 1 2; do
  current=$(title)
  wait_until 30 "the marquee to move" title_differs_from "$current"
done
kill -0 "$PLAYER" 2>/dev/null || fail "a key other than Escape or Enter ended the program"
press_quit_key Escape
expect_player_ends
expect_output "$started_lines"

for key in Return KP_Enter; do
  echo "== $key ends the program"
  start_and_find_window
  press_quit_key "$key"
  expect_player_ends
  expect_output "$started_lines"
done

echo "== closing the window ends the program; the destroyed window cannot be released"
start_and_find_window
"$CLOSE_WINDOW" "$WINDOW"
expect_player_ends
expect_output "${started_lines}Could Not Release hWnd."

echo "== tickwave play SONG plays a song file"
start_and_find_window play "$SONG"
press_quit_key Escape
expect_player_ends
expect_output "$started_lines"

echo "== an invalid song file is an error before any window opens"
head -c 100 "$SONG" >"$WORK/cut.bin"
status=0
"$TICKWAVE" play "$WORK/cut.bin" >"$WORK/out.txt" 2>"$WORK/err.txt" || status=$?
((status != 0)) || fail "an invalid song file was accepted"
[[ ! -s $WORK/out.txt ]] || fail "status lines were printed for an invalid song"
grep -q "^tickwave play: $WORK/cut.bin: " "$WORK/err.txt" || fail "no error naming the file: $(cat "$WORK/err.txt")"
echo "PASS"
