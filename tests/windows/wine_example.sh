# The Win32 example of the C library (examples/win32) under Wine on our own PulseAudio null sink:
# its window flashes (bright, then dark again) while it plays, and the sink's monitor holds the
# native offline render of the built-in song bit for bit (in pieces where the server broke Wine's
# stream; see wine_sound_server.sh); it ends by itself after its 12 seconds.
# Arguments: FLASH_PLAYER_EXE TICKWAVE MATCH_PIECES CREDITS_TXT SONG_BIN WINDOW_LEVEL
source "$(dirname "$0")/wine_common.sh"
WINDOW_LEVEL=$6

start_xvfb
start_pulseaudio
create_wine_prefix
start_recorder --latency-msec=20
wait_until 30 "the recording to begin" recorded_at_least $((176400 / 4))

wine "$TICKWAVE_EXE" - 12 >"$WORK/out.txt" 2>"$WORK/err.txt" &
PLAYER=$!
PIDS+=("$PLAYER")
wait_until 60 "the window" find_exe_window

level() { "$WINDOW_LEVEL" "$WINDOW" 2>/dev/null || echo -1; }
bright() { (($(level) >= 128)); }
dark() { local l; l=$(level); ((l >= 0 && l < 64)); }
wait_until 20 "a flash" bright
wait_until 20 "the flash to dim" dark
wait_until 20 "a second flash" bright

# Six seconds of the song on file, all played while the program ran.
start_bytes=$(recorded)
wait_until 60 "six seconds of recording" recorded_at_least $((start_bytes + 6 * 176400))
kill -0 "$PLAYER" 2>/dev/null || fail "the program ended too early"
judged_frames=$(($(recorded) / 4))
wait_until 60 "the program to end" player_ended
wait "$PLAYER" || fail "the program ended with an error: $(cat "$WORK/err.txt")"
stop_recorder

"$TICKWAVE" render --seconds 30 -o "$WORK/render.wav"
"$MATCH_RECORDING" "$WORK/recording.raw" "$WORK/render.wav" 4 "$judged_frames" ||
  fail "the recording is not the render (server log: $(tail -n 5 "$WORK/pulse.log"))"
echo "PASS"
