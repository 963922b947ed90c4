# The Linux intro player on our own display and PulseAudio null sink: it shows its window, the
# sink's recording holds the render of the built-in song (seconds 2 to 7) bit for bit, and Escape
# ends it.
# Arguments: INTRO CLOSE_WINDOW MATCH_RECORDING CREDITS_TXT SONG_BIN TICKWAVE FIND_IN_RECORDING
source "$(dirname "$0")/../player/e2e/common.sh"
RENDERER=$6
FIND_IN_RECORDING=$7

start_xvfb
start_pulseaudio
start_recorder

start_player
wait_until 30 "the window" find_window
wait_until 60 "the status lines" output_has "Playing, press enter to quit"
start_bytes=$(recorded)
# The tables take a second or two before the song starts.
wait_until 60 "twelve seconds of recording" recorded_at_least $((start_bytes + 12 * 176400))
kill -0 "$PLAYER" 2>/dev/null || fail "the intro ended by itself"
xdotool windowfocus --sync "$WINDOW"
press_quit_key Escape
expect_player_ends
stop_recorder

"$RENDERER" render --from 0:02 --seconds 5 -o "$WORK/render.wav"
"$FIND_IN_RECORDING" "$WORK/recording.raw" "$WORK/render.wav" ||
  fail "the recording does not hold the render"
echo "PASS"
