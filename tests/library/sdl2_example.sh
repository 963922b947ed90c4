# The SDL2 example on our own display and PulseAudio null sink: its window flashes (bright, then
# dark again) while it plays, and the recording of the sink holds the render of the built-in
# song's seconds 1 to 6 bit for bit (the sink may pass over the very first blocks while it wakes);
# the example ends by itself after its 8 seconds.
# Arguments: FLASH_PLAYER CLOSE_WINDOW MATCH_RECORDING CREDITS_TXT SONG_BIN TICKWAVE WINDOW_LEVEL
#            FIND_IN_RECORDING
source "$(dirname "$0")/../player/e2e/common.sh"
RENDERER=$6
WINDOW_LEVEL=$7
FIND_IN_RECORDING=$8

start_xvfb
start_pulseaudio
start_recorder

start_player - 8
wait_until 30 "the window" find_window

# The built-in song starts notes from its first frame on: within the 8 s the window is seen bright
# and, after that, dark.
level() { "$WINDOW_LEVEL" "$WINDOW"; }
bright() { (($(level) >= 128)); }
dark() { (($(level) < 64)); }
wait_until 20 "a flash" bright
wait_until 20 "the flash to dim" dark
wait_until 20 "a second flash" bright

expect_player_ends
stop_recorder
"$RENDERER" render --from 0:01 --seconds 5 -o "$WORK/render.wav"
"$FIND_IN_RECORDING" "$WORK/recording.raw" "$WORK/render.wav" ||
  fail "the recording does not hold the render"
echo "PASS"
