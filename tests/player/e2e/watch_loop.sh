# The composing loop on a real sound server: a bar of a song text loops while the text is watched;
# an edit saved into the file is reported and from then on every lap is exactly the offline render
# of the edited bar. Before it, the laps are the unedited bar's.
# Sixth argument: the song text; seventh: tickwave_find_in_recording.
source "$(dirname "$0")/common.sh"
FIND_IN_RECORDING=$7
cp "$6" "$WORK/song.twsong"
range=(--from 81 --to 82)
lap_bytes=$((19 * 176400 / 10))  # a bar of the song: about 1.88 s

start_xvfb
start_pulseaudio
start_recorder

start_player play "$WORK/song.twsong" --watch --loop "${range[@]}"
wait_until 30 "the window" find_window
wait_until 30 "playback to start" output_has "Start playing: "
started=$(recorded)
wait_until 60 "two laps of recording" recorded_at_least $((started + 2 * lap_bytes + 176400))

# Saved as editors do: a new file put in place of the old.
sed 's/^track 10 .*/&\n  at bar 81.2 C-5:2\n  at 0/' "$WORK/song.twsong" >"$WORK/edited.twsong"
mv "$WORK/edited.twsong" "$WORK/song.twsong"
wait_until 30 "the switch to the edited song" output_has "reloaded, going on at tick"
switched=$(recorded)
wait_until 60 "two laps of the edited song" recorded_at_least $((switched + 2 * lap_bytes))
kill -0 "$PLAYER" 2>/dev/null || fail "the player ended by itself"
press_quit_key Escape
expect_player_ends
stop_recorder

head -c "$switched" "$WORK/recording.raw" >"$WORK/before.raw"
cp "$6" "$WORK/unedited.twsong"
"$TICKWAVE" render "$WORK/unedited.twsong" "${range[@]}" -o "$WORK/unedited.wav"
"$TICKWAVE" render "$WORK/song.twsong" "${range[@]}" -o "$WORK/edited.wav"
cmp -s "$WORK/unedited.wav" "$WORK/edited.wav" && fail "the edit is not heard in the bar"
"$FIND_IN_RECORDING" "$WORK/before.raw" "$WORK/unedited.wav" ||
  fail "no whole lap of the unedited bar before the switch"
"$FIND_IN_RECORDING" "$WORK/recording.raw" "$WORK/edited.wav" ||
  fail "no whole lap of the edited bar after the switch"
"$FIND_IN_RECORDING" "$WORK/before.raw" "$WORK/edited.wav" &&
  fail "the edited bar was heard before the switch"
echo "PASS"
