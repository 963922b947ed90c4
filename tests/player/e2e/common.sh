# Shared by the end-to-end scripts: our own Xvfb, window manager and PulseAudio, an environment
# without any sound server, waiting for conditions, clean-up. Installs nothing: Xvfb (xvfb),
# openbox, xdotool, xwininfo and xprop (x11-utils), pulseaudio, pactl and parec (pulseaudio-utils)
# must be there.
# Arguments of every script: TICKWAVE CLOSE_WINDOW MATCH_RECORDING CREDITS_TXT SONG_BIN
set -euo pipefail

TICKWAVE=$1
CLOSE_WINDOW=$2
MATCH_RECORDING=$3
CREDITS=$4
SONG=$5

WORK=$(mktemp -d "${TMPDIR:-/tmp}/tickwave-e2e.XXXXXX")
PIDS=()
cleanup() {
  for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  # KEEP_WORK=1 keeps the folder (recordings, logs) for a look after a failure.
  [[ -n ${KEEP_WORK:-} ]] || rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  if [[ -f $WORK/out.txt ]]; then
    echo "--- the player's output (cat -A):" >&2
    cat -A "$WORK/out.txt" >&2
    echo >&2
  fi
  [[ -s $WORK/err.txt ]] && { echo "--- its errors:" >&2; cat "$WORK/err.txt" >&2; }
  exit 1
}

# wait_until SECONDS WHAT COMMAND...: polls until COMMAND succeeds. The limit only keeps a broken
# run from hanging; nothing is measured.
wait_until() {
  local limit=$1 what=$2
  shift 2
  local end=$((SECONDS + limit))
  until "$@"; do
    ((SECONDS < end)) || fail "gave up waiting for $what"
    sleep 0.05
  done
}

# A display of our own: Xvfb picks a free display number and writes it to fd 3 once it accepts
# connections. No window manager: windows have no frame, so outer size = client size. The screen
# is 1280 x 720 unless the script names another size (XVFB_SCREEN, for instance 1280x1024x24).
# -noreset: without it Xvfb resets when its last client leaves, and a program that connects
# meanwhile is told "Cannot open display".
start_xvfb() {
  Xvfb -displayfd 3 -screen 0 "${XVFB_SCREEN:-1280x720x24}" -nolisten tcp -noreset 3>"$WORK/display" \
    2>"$WORK/xvfb.log" &
  PIDS+=($!)
  wait_until 30 "Xvfb" test -s "$WORK/display"
  export DISPLAY=":$(tr -d '[:space:]' <"$WORK/display")"
}

# A window manager on our display: openbox with its default configuration, which frames each
# window with a title bar and gives new windows the keyboard focus. Its settings and cache go to
# our folder. Once it has set itself up it runs its start-up command, which tells us it answers.
start_window_manager() {
  mkdir -p "$WORK/openbox"
  HOME="$WORK/openbox" XDG_CONFIG_HOME="$WORK/openbox/config" XDG_CACHE_HOME="$WORK/openbox/cache" \
    openbox --sm-disable --startup "touch $WORK/openbox/ready" >"$WORK/openbox.log" 2>&1 &
  PIDS+=($!)
  wait_until 30 "the window manager" test -e "$WORK/openbox/ready"
}

# No sound server reachable, none started on demand, no ALSA or JACK device: sound set-up fails.
no_sound_server() {
  mkdir -p "$WORK/no-sound"
  printf 'autospawn = no\n' >"$WORK/no-sound/client.conf"
  : >"$WORK/no-sound/asound.conf"
  export PULSE_SERVER="unix:$WORK/no-sound/no-such-socket"
  export PULSE_CLIENTCONFIG="$WORK/no-sound/client.conf"
  export ALSA_CONFIG_PATH="$WORK/no-sound/asound.conf"
  export JACK_NO_START_SERVER=1
  export XDG_RUNTIME_DIR="$WORK/no-sound"
  unset PIPEWIRE_REMOTE SDL_AUDIODRIVER
}

# Our own PulseAudio: a null sink at 44,100 Hz s16le stereo, reached only through our socket.
# As root it runs in per-user mode all the same (it warns); -n loads no default modules.
PULSE_SINK=tickwave_null
start_pulseaudio() {
  mkdir -p "$WORK/pulse/runtime" "$WORK/pulse/home"
  chmod 700 "$WORK/pulse/runtime"
  export XDG_RUNTIME_DIR="$WORK/pulse/runtime" HOME="$WORK/pulse/home"
  export PULSE_SERVER="unix:$WORK/pulse/socket"
  printf 'autospawn = no\n' >"$WORK/pulse/client.conf"
  export PULSE_CLIENTCONFIG="$WORK/pulse/client.conf"
  unset SDL_AUDIODRIVER
  pulseaudio --daemonize=no --exit-idle-time=-1 -n --use-pid-file=no --disable-shm=yes \
    --log-target=stderr \
    --load="module-null-sink sink_name=$PULSE_SINK rate=44100 format=s16le channels=2" \
    --load="module-native-protocol-unix socket=$WORK/pulse/socket auth-anonymous=1" \
    2>"$WORK/pulse.log" &
  PIDS+=($!)
  wait_until 30 "PulseAudio" pactl info >/dev/null 2>&1
  pactl set-default-sink "$PULSE_SINK"
  pactl set-sink-volume "$PULSE_SINK" 100%
}

# start_recorder [PAREC_OPTIONS...]: records the null sink's monitor into $WORK/recording.raw
# (16-bit stereo at 44,100 Hz, 176,400 bytes a second); RECORDER is its process id.
start_recorder() {
  parec "$@" --device="$PULSE_SINK.monitor" --format=s16le --rate=44100 --channels=2 --raw \
    >"$WORK/recording.raw" 2>"$WORK/parec.log" &
  RECORDER=$!
  PIDS+=("$RECORDER")
  wait_until 30 "the recorder" recorder_connected
}
recorder_connected() { [[ -n $(pactl list short source-outputs 2>/dev/null) ]]; }
recorded() { stat -c %s "$WORK/recording.raw"; }
recorded_at_least() { (($(recorded) >= $1)); }

# Once the player has ended: lets the server pass on what it still held, then stops recording.
stop_recorder() {
  local end_bytes
  end_bytes=$(recorded)
  wait_until 30 "the last of the sound" recorded_at_least $((end_bytes + 176400 / 2))
  kill -INT "$RECORDER"
  wait "$RECORDER" 2>/dev/null || true
}

# start_player ARGS...: runs tickwave in the background; PLAYER is its process id.
start_player() {
  "$TICKWAVE" "$@" >"$WORK/out.txt" 2>"$WORK/err.txt" &
  PLAYER=$!
  PIDS+=("$PLAYER")
}

# Sets WINDOW to the player's X window, found by its process id.
find_window() {
  WINDOW=$(xdotool search --pid "$PLAYER" 2>/dev/null | head -n 1)
  [[ -n $WINDOW ]]
}
window_has_focus() { [[ $(xdotool getwindowfocus 2>/dev/null) == "$WINDOW" ]]; }

output_has() { grep -qsF "$1" "$WORK/out.txt"; }
player_ended() { ! kill -0 "$PLAYER" 2>/dev/null; }

# press_quit_key KEY: holds the key down until the player has ended, then lets it go. A key
# pressed and released within one pass of the player's message pump leaves no trace (its entry
# is back at 0 before the quit test looks), which a busy machine can bring about with a quick
# tap; a held key is seen whatever the timing.
press_quit_key() {
  xdotool keydown "$1"
  wait_until 30 "the player to end after $1" player_ended
  xdotool keyup "$1"
}

# Waits for the player to end and checks that it returned 0.
expect_player_ends() {
  wait_until 30 "the player to end" player_ended
  local status=0
  wait "$PLAYER" || status=$?
  ((status == 0)) || fail "the player ended with status $status"
}

expect_output() {
  local expected=$1
  local actual
  actual=$(cat "$WORK/out.txt"; printf x)
  actual=${actual%x}
  [[ $actual == "$expected" ]] || fail "expected the output (cat -A):
$(printf '%s' "$expected" | cat -A)"
}
