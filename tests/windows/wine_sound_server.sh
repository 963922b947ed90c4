# tickwave.exe under Wine on a real sound server: our own PulseAudio with a null sink at
# 44,100 Hz s16le stereo. The status lines of a full set-up, the title marquee, the sink's monitor
# (recorded with parec) bit for bit the native offline render (in pieces where the server broke
# the stream), and Escape ends the program.
source "$(dirname "$0")/wine_common.sh"

start_xvfb
start_pulseaudio
create_wine_prefix

# A recorder that asks for 20 ms of latency keeps the null sink rendering in small steps. With
# parec's default (2 s) the sink renders far ahead for the monitor, and when the program's stream
# then arrives the rewind cannot reach what the monitor has already handed on: the song's first
# moments are lost from the recording, though the sink played them.
start_recorder --latency-msec=20
# Sound reaches the file only some time after parec has connected (longer on a busy machine), and
# what the sink plays before that is not recorded: wait for a quarter second of silence on file.
wait_until 30 "the recording to begin" recorded_at_least $((176400 / 4))

start_exe
wait_until 60 "the status lines" output_has "Playing, press enter to quit"
wait_until 30 "playback to start" output_has "Start playing: "
wait_until 30 "the window" find_exe_window
wait_until 30 "the marquee's first step" title_is_marquee
expect_marquee

# Ten seconds (176,400 bytes a second) reach the recording: the song's sound, all of it if it is
# shorter.
start_bytes=$(recorded)
wait_until 60 "ten seconds of recording" recorded_at_least $((start_bytes + 10 * 176400))
kill -0 "$PLAYER" 2>/dev/null || fail "the program ended by itself"
# All recorded so far was played before the quit key: the song was running.
judged_frames=$(($(recorded) / 4))

focus_exe_window
press_quit_key Escape
expect_player_ends
stop_recorder

setup=$'Window Created!\nUsing Direct Sound\n  Creating direct sound object: OK\n  Setting cooperative level DSSCL_PRIORITY: OK\n  Creating sound buffers: OK\n  Cleaning buffer\n'
# The streaming thread's two prints and the main thread's line may interleave either way.
ok=0
actual=$(cat "$WORK/out.txt"; printf x)
for tail in $'\nStart playing: OK\nPlaying, press enter to quit\n' \
            $'Playing, press enter to quit\n\nStart playing: OK\n' \
            $'\nStart playing: Playing, press enter to quit\nOK\n'; do
  crlf "$setup$tail"
  [[ ${actual%x} == "$CRLF" ]] && ok=1
done
((ok)) || fail "unexpected status lines"

# Bit for bit the native offline render of the song built into the program. Wine's stream to the
# server runs on a 10 ms timer and only 30 ms ahead: when the busy machine holds Wine up, the
# server underruns and drops the late data, and Wine's timer and the server's clock part by a
# frame now and then. So the recording may come in pieces, each a bit-exact copy, in the song's
# order, with short breaks between them (the helper lists them; its bounds: each break at most
# 250 ms of silence and 100 ms of the song left out, all of them at most 5% of the song heard).
"$TICKWAVE" render "$SONG" --seconds 30 -o "$WORK/render.wav"
"$MATCH_RECORDING" "$WORK/recording.raw" "$WORK/render.wav" 6 "$judged_frames" ||
  fail "the recording is not the render (server log: $(tail -n 5 "$WORK/pulse.log"))"
echo "PASS"
