# Ten minutes of real-time playback on our own PulseAudio null sink: the sink's
# monitor, recorded with parec, must equal the offline render of the same song
# bit for bit from its first sound on, without a gap. An underrun of the sound
# buffer (a pass that came too late) replays old audio and breaks the match.
# Arguments: TICKWAVE CLOSE_WINDOW MATCH_RECORDING CREDITS_TXT SONG [MINUTES]
source "$(dirname "$0")/../player/e2e/common.sh"
minutes=${6:-10}

start_xvfb
start_pulseaudio
start_recorder

start_player play "$SONG"
wait_until 30 "playback to start" output_has "Start playing: "
echo "playing $SONG for $minutes minutes"
sleep $((minutes * 60 + 2))
kill -0 "$PLAYER" 2>/dev/null || fail "the player ended by itself"
kill -INT "$PLAYER"
expect_player_ends
stop_recorder

"$TICKWAVE" render "$SONG" --seconds $((minutes * 60 + 30)) -o "$WORK/render.wav"
seconds=$((minutes * 60 - 5))
if "$MATCH_RECORDING" "$WORK/recording.raw" "$WORK/render.wav" "$seconds"; then
  echo "PASS: $minutes minutes of playback equal the offline render: no underrun"
else
  fail "the recording differs from the render: an underrun or a glitch (see above)"
fi
