# A real sound server: the player on our own PulseAudio with a null sink at 44,100 Hz s16le; the
# sink's monitor, recorded with parec, equals the offline render bit for bit from some offset on,
# without gaps, until Escape ends the program.
source "$(dirname "$0")/common.sh"

start_xvfb
start_pulseaudio

start_recorder

start_player
wait_until 30 "the status lines" output_has "Playing, press enter to quit"
wait_until 30 "playback to start" output_has "Start playing: "
wait_until 30 "the window" find_window
wait_until 30 "the keyboard focus on the window" window_has_focus

# Four seconds of the song (176,400 bytes a second) reach the recording.
start_bytes=$(recorded)
wait_until 60 "four seconds of recording" recorded_at_least $((start_bytes + 4 * 176400))
kill -0 "$PLAYER" 2>/dev/null || fail "the player ended by itself"

press_quit_key Escape
expect_player_ends
stop_recorder

setup=$'Window Created!\nUsing Direct Sound\n  Creating direct sound object: OK\n  Setting cooperative level DSSCL_PRIORITY: OK\n  Creating sound buffers: OK\n  Cleaning buffer\n'
# The streaming thread's two prints and the main thread's line may interleave either way.
ok=0
for tail in $'\nStart playing: OK\nPlaying, press enter to quit\n' \
            $'Playing, press enter to quit\n\nStart playing: OK\n' \
            $'\nStart playing: Playing, press enter to quit\nOK\n'; do
  actual=$(cat "$WORK/out.txt"; printf x)
  [[ ${actual%x} == "$setup$tail" ]] && ok=1
done
((ok)) || fail "unexpected status lines"

"$TICKWAVE" render --seconds 30 -o "$WORK/render.wav"
"$MATCH_RECORDING" "$WORK/recording.raw" "$WORK/render.wav" 3 ||
  fail "the recording does not match the render (server log: $(tail -n 5 "$WORK/pulse.log"))"
echo "PASS"
