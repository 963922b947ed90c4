# tickwave.exe play under Wine on a real sound server (our PulseAudio's null sink), as a composer
# listens: a range of a song text looped with solo and mute lists (which contradict each other on
# one channel, a warning) is heard as the Linux render of the range; then a bar looped while its
# text is watched, and an edit saved into the text is reported and from then on heard in the loop.
# Wine's stream to the server may break on a busy machine (wine_sound_server.sh), so each loop is
# waited for until one whole lap is heard unbroken, bit for bit the render.
# Arguments: those of every Windows script (wine_common.sh), then
#   SONG_TEXT: a song text; FIND_IN_RECORDING: tickwave_find_in_recording.
source "$(dirname "$0")/wine_common.sh"
SONG_TEXT=$6
FIND_IN_RECORDING=$7

start_xvfb
start_pulseaudio
create_wine_prefix
export LC_ALL=C.UTF-8
folder="$WORK/Lieder für Tickwave €"
mkdir -p "$folder"
cd "$folder"
cp "$SONG_TEXT" "Sóng.twsong"

# start_exe_with ARGS...: tickwave.exe with a command, in the background, as start_exe.
start_exe_with() {
  wine "$TICKWAVE_EXE" "$@" >"$WORK/out.txt" 2>"$WORK/err.txt" &
  PLAYER=$!
  PIDS+=("$PLAYER")
}
end_exe() {
  kill -0 "$PLAYER" 2>/dev/null || fail "the program ended by itself"
  focus_exe_window
  press_quit_key Escape
  expect_player_ends
}

# lap_heard RENDER FROM_BYTE [TO_BYTE]: a whole lap, the render bit for bit, in the recording
# from FROM_BYTE (to TO_BYTE, or all recorded so far, in whole frames).
lap_heard() {
  local to=${3:-$(recorded)}
  head -c $((to / 4 * 4)) "$WORK/recording.raw" | tail -c +$(($2 + 1)) >"$WORK/since.raw"
  "$FIND_IN_RECORDING" "$WORK/since.raw" "$1" >/dev/null
}

# The range looped, with solo and mute.
range=(--from 13 --to 14.3 --solo 3,9 --mute 9)
"$TICKWAVE" render "Sóng.twsong" "${range[@]}" -o range.wav 2>/dev/null
start_recorder --latency-msec=20
start_exe_with play "Sóng.twsong" "${range[@]}" --loop
wait_until 60 "playback to start" output_has "Start playing: "
wait_until 30 "the window" find_exe_window
wait_until 120 "a whole lap of the range" lap_heard range.wav 0
end_exe
stop_recorder
[[ $(tr -d '\r' <"$WORK/err.txt") == "tickwave play: warning: channel 9 is both soloed and muted: it is not heard" ]] ||
  fail "expected the solo and mute warning alone on the error stream"
echo "play a range with solo and mute, looped: heard as rendered"

loop=(--from 81 --to 82)
cp "Sóng.twsong" unedited.twsong
sed 's/^track 10 .*/&\n  at bar 81.2 C-5:2\n  at 0/' unedited.twsong >edited.twsong
"$TICKWAVE" render unedited.twsong "${loop[@]}" -o unedited.wav
"$TICKWAVE" render edited.twsong "${loop[@]}" -o edited.wav
cmp -s unedited.wav edited.wav && fail "the edit is not heard in the bar"

start_recorder --latency-msec=20
start_exe_with play "Sóng.twsong" --watch --loop "${loop[@]}"
wait_until 60 "playback to start" output_has "Start playing: "
wait_until 30 "the window" find_exe_window
wait_until 120 "a whole lap of the unedited bar" lap_heard unedited.wav 0
# Saved as editors do: a new file put in place of the old.
cp edited.twsong "new Sóng.twsong"
mv "new Sóng.twsong" "Sóng.twsong"
wait_until 30 "the switch to the edited song" output_has "reloaded, going on at tick"
switched=$(recorded)
lap_heard edited.wav 0 "$switched" && fail "the edited bar was heard before the switch"
wait_until 120 "a whole lap of the edited bar" lap_heard edited.wav "$switched"
end_exe
stop_recorder
echo "play --watch --loop: the edit heard in the loop"
echo "PASS"
