# A range of a song text played on a real sound server, as a composer listens to one passage: the
# null sink's monitor holds exactly the offline render of the same range and channels, then
# silence. The solo and mute lists contradict each other on one channel, which is a warning.
# Sixth argument: the song text (bars are positions only in a text).
source "$(dirname "$0")/common.sh"
SONG_TEXT=$6
range=(--from 13 --to 14.3 --solo 3,9 --mute 9)

start_xvfb
start_pulseaudio
start_recorder

start_player play "$SONG_TEXT" "${range[@]}"
wait_until 30 "the window" find_window
wait_until 30 "the keyboard focus on the window" window_has_focus

# The range lasts about 2.4 s; a second of the silence after it reaches the recording too.
start_bytes=$(recorded)
wait_until 60 "five seconds of recording" recorded_at_least $((start_bytes + 5 * 176400))
kill -0 "$PLAYER" 2>/dev/null || fail "the player ended by itself"
press_quit_key Escape
expect_player_ends
stop_recorder

[[ $(cat "$WORK/err.txt") == "tickwave play: warning: channel 9 is both soloed and muted: it is not heard" ]] ||
  fail "expected the solo and mute warning alone on the error stream"

# The render of the range, then the silence the player writes after it.
"$TICKWAVE" render "$SONG_TEXT" "${range[@]}" -o "$WORK/range.wav" 2>/dev/null
sox "$WORK/range.wav" "$WORK/render.wav" pad 0 5
"$MATCH_RECORDING" "$WORK/recording.raw" "$WORK/render.wav" 2 ||
  fail "the recording does not match the render of the range (server log: $(tail -n 5 "$WORK/pulse.log"))"
echo "PASS"
