#!/usr/bin/env bash
# The editor in real hosts on our own Xvfb, checked by screenshots (ImageMagick's import,
# compared by parts) and by what the host sees:
#   1. a CLAP host embedding the editor in its own X11 window (clap_editor_host): clicking
#      Waveform and dragging LowpassCutoff reach the host as gesture begin, values, gesture end;
#      the waveform picture changes with Waveform and comes back pixel for pixel when the host
#      sets it back; a host change moves the LowpassCutoff control; a note from the keyboard
#      strip draws the oscilloscope and the spectrum, flat before;
#   2. jalv.gtk3 with the LV2 UI on a JACK server with the dummy driver: the control the host
#      sets at start (Waveform sine or pulse) shows in the waveform picture; a note from the
#      keyboard strip draws the oscilloscope and the spectrum;
#   3. the JACK program: its window opens with the editor, a click on Waveform changes the
#      picture, a key of the computer keyboard (Z, the tracker layout's C) draws the
#      oscilloscope and the spectrum;
#   4. a small LV2 UI host that gives the editor no instance access (lv2_ui_host): the editor
#      opens, draws the channel's pictures, and says in the output's panes that no audio reaches
#      it.
# Writes the editor's picture to PICTURE (docs/editor.png when run by scripts/editor-picture.sh).
# Usage: editor_hosts_test.sh CLAP_FILE LV2_BUNDLE JACK_PROGRAM CLAP_EDITOR_HOST LV2_UI_HOST [PICTURE]
# Installs nothing: Xvfb, xdotool, imagemagick, xclip, jackd2, jalv must be there.
set -euo pipefail
CLAP=$1
LV2=$2
JACK_PROGRAM=$3
EDITOR_HOST=$4
LV2_UI_HOST=$5
PICTURE=${6:-}

WORK=$(mktemp -d "${TMPDIR:-/tmp}/tickwave-editor.XXXXXX")
PIDS=()
cleanup() {
  for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  [[ -n ${KEEP_WORK:-} ]] || rm -rf "$WORK"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  for log in "$WORK"/*.log; do echo "--- $log" >&2; tail -n 20 "$log" >&2; done
  exit 1
}
ok() { echo "ok: $*"; }

# wait_until SECONDS WHAT COMMAND...: polls until COMMAND succeeds; the limit only keeps a broken
# run from hanging.
wait_until() {
  local limit=$1 what=$2
  shift 2
  local end=$((SECONDS + limit))
  until "$@"; do
    ((SECONDS < end)) || fail "gave up waiting for $what"
    sleep 0.05
  done
}

# -noreset: Xvfb otherwise resets when its last client leaves (between two jalv runs, say), and
# a client that connects meanwhile is told "Cannot open display".
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset 3>"$WORK/display" 2>"$WORK/xvfb.log" &
PIDS+=($!)
wait_until 30 "Xvfb" test -s "$WORK/display"
export DISPLAY=":$(tr -d '[:space:]' <"$WORK/display")"

# The editor's parts at 100 %, relative to its top left corner: x y width height.
WAVEFORM="236x168+8+340"
ENVELOPE="236x168+250+340"
FILTER_ENVELOPE="236x168+492+340"
RESPONSES="236x168+734+340"
GATE="882x38+90+514"
SCOPE="478x144+8+618"
SPECTRUM="478x144+492+618"
CHANNEL_BUTTONS="122x40+0+0"  # channels 1 and 2
METER_1="53x3+4+32"
CUTOFF_ROW="180x14+774+84"
WAVEFORM_ROW_AT="60 90"   # a point on the Waveform row
CUTOFF_ROW_AT="860 90"    # a point on the LowpassCutoff row
APPLY_AT="600 54"         # the preset bar's buttons
COPY_AT="660 54"
PASTE_AT="715 54"
COPY_ALL_AT="770 54"
CHANNEL_1_AT="30 20"
CHANNEL_2_AT="90 20"
GATE_AT="300 533"
MUTE_2_AT="112 12"  # a channel's M and S sit at the right of its button
SOLO_1_AT="51 25"
KEY_AT="20 590"       # the keyboard strip's lowest C
PICTURE_KEY_AT="400 590"  # its D4, for the README's picture
MUTED_ID=736          # the mixer's parameters, after the 736 instrument bytes
SOLOED_ID=737
LEVEL_1_ID=738

# shot NAME WINDOW: the window's picture as NAME.png.
shot() { import -window "$2" "$WORK/$1.png"; }
# differing A B GEOMETRY: how many pixels of the part differ between two pictures.
differing() {
  convert "$WORK/$1.png" -crop "$3" +repage "$WORK/part-a.png"
  convert "$WORK/$2.png" -crop "$3" +repage "$WORK/part-b.png"
  compare -metric AE "$WORK/part-a.png" "$WORK/part-b.png" null: 2>&1 || true
}
# holds NAME same|differ OTHER GEOMETRY WHAT ...: whether the picture NAME meets every check, a
# part the same as in OTHER (no pixel differs) or not (over 100 pixels differ); prints a line
# for each check met, and the first one not met.
holds() {
  local name=$1 n
  shift
  while (($#)); do
    n=$(differing "$2" "$name" "$3")
    if [[ $1 == same ]]; then
      ((n == 0)) || { echo "$4: $n pixels differ"; return 1; }
      echo "ok: $4"
    else
      ((n > 100)) || { echo "$4: only $n pixels differ"; return 1; }
      echo "ok: $4 ($n pixels differ)"
    fi
    shift 4
  done
}
# shot_until NAME WINDOW CHECK...: shoots the window as NAME until the picture shows the editor
# drawn and meets every check (as for holds). The editor repaints on its own timer, later the
# busier the machine, so a picture is taken again until it shows what the action must lead to;
# the limit only keeps a broken run from hanging.
shot_until() {
  local name=$1 window=$2 verdict end=$((SECONDS + 20))
  shift 2
  until shot "$name" "$window" && verdict=$(drawn "$name" && holds "$name" "$@"); do
    ((SECONDS < end)) || fail "$(tail -n 1 <<<"$verdict")"
    sleep 0.2
  done
  echo "$verdict"
}
# settled_shot NAME WINDOW: the window's picture once it shows the editor drawn and no longer
# changes (two shots 0.3 s apart the same), for a picture the later ones are compared with.
settled_shot() {
  local end=$((SECONDS + 30)) n
  shot "$1" "$2"
  while :; do
    sleep 0.3
    shot "$1-again" "$2"
    n=$(compare -metric AE "$WORK/$1.png" "$WORK/$1-again.png" null: 2>&1 || true)
    [[ $n == 0 ]] && drawn "$1" >/dev/null && return
    ((SECONDS < end)) || fail "the picture $1 did not settle ($n pixels changed)"
    mv "$WORK/$1-again.png" "$WORK/$1.png"
  done
}
# drawn NAME: the editor's pictures are painted (the waveform's and the envelope's parts have more
# than a few colours: a window not yet painted is one colour); says so where not.
drawn() {
  local part colours
  for part in "$WAVEFORM" "$ENVELOPE"; do
    colours=$(convert "$WORK/$1.png" -crop "$part" +repage -format %k info:)
    ((colours > 4)) || { echo "the editor in $1 is not drawn ($part has $colours colours)"; return 1; }
  done
}
# instrument_values: how many instrument parameter values (not the mixer's, whose meters the host
# hears all the time) the CLAP host has logged since line lines_before.
instrument_values() {
  tail -n +$((lines_before + 1)) "$WORK/clap-host.log" | awk -v mixer=$MUTED_ID '$1 == "value" && $2 < mixer' | wc -l
}
# values_settled WHAT: waits until a click has sent the host at least 5 instrument values, and no
# more come for half a second (a click's values are sent together).
values_settled() {
  local before="" after
  wait_until 10 "$1" eval '(($(instrument_values) >= 5))'
  after=$(instrument_values)
  until [[ $before == "$after" ]]; do
    before=$after
    sleep 0.5
    after=$(instrument_values)
  done
}
window_of() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1; }
has_window() { [[ -n $(window_of "$1") ]]; }
# click_at WINDOW X Y; drag_up WINDOW X Y PIXELS
click_at() { xdotool mousemove --window "$1" "$2" "$3" click 1; }
drag_up() {
  xdotool mousemove --window "$1" "$2" "$3" mousedown 1
  for ((d = 5; d <= $4; d += 5)); do xdotool mousemove --window "$1" "$2" $(($3 - d)); done
  xdotool mouseup 1
}

# --- 1. The CLAP host -------------------------------------------------------------------------
mkfifo "$WORK/host.in"
exec 7<>"$WORK/host.in"
stdbuf -oL "$EDITOR_HOST" "$CLAP" <"$WORK/host.in" >"$WORK/clap-host.log" 2>&1 &
PIDS+=($!)
wait_until 30 "the CLAP host's editor" grep -q '^opened' "$WORK/clap-host.log"
wait_until 30 "the CLAP host's window" has_window "clap editor host"
win=$(window_of "clap editor host")
settled_shot clap-sine "$win"
saw_gesture() { (($(grep -c -x -e 'begin 1' -e 'value 1 1' -e 'end 1' "$WORK/clap-host.log") == 3)); }
click_at "$win" $WAVEFORM_ROW_AT
wait_until 10 "Waveform's gesture in the host" saw_gesture
ok "a click on Waveform reaches the host: begin 1, value 1 1 (saw), end 1"
shot_until clap-saw "$win" differ clap-sine "$WAVEFORM" "the waveform picture changes with Waveform" \
  same clap-sine "$ENVELOPE" "the envelope picture stays"

drag_up "$win" $CUTOFF_ROW_AT 30
wait_until 10 "LowpassCutoff's gesture end" grep -q -x 'end 31' "$WORK/clap-host.log"
sed -n '/^begin 31$/,/^end 31$/p' "$WORK/clap-host.log" >"$WORK/cutoff-gesture.txt"
last=$(grep '^value 31 ' "$WORK/cutoff-gesture.txt" | tail -n 1 | cut -d' ' -f3)
[[ -n $last ]] && ((last > 127)) || fail "the drag's last value $last is not above the default 127"
ok "a drag up on LowpassCutoff reaches the host inside one gesture, ending at $last"
shot_until clap-brighter "$win" differ clap-saw "$RESPONSES" "the low-pass response follows LowpassCutoff" \
  same clap-saw "$FILTER_ENVELOPE" "the voice filter's picture stays"

saw_gate() { (($(grep -c -x -e 'begin 45' -e 'value 45 1' -e 'end 45' "$WORK/clap-host.log") == 3)); }
click_at "$win" $GATE_AT
wait_until 10 "StepGate's gesture in the host" saw_gate
ok "a click on the gate grid reaches the host: begin 45, value 45 1 (on), end 45"
shot_until clap-gate "$win" differ clap-brighter "$GATE" "the gate grid shows the pattern"

# Typing a value: a right click opens the LowpassCutoff control, "1.2 kHz" and Enter set its
# nearest byte, 19 (1.21 kHz), in one gesture; text that is no value changes nothing.
lines_before=$(wc -l <"$WORK/clap-host.log")
xdotool mousemove --window "$win" $CUTOFF_ROW_AT click 3
xdotool type --delay 20 "1.2 kHz"
shot_until typing "$win" differ clap-gate "$CUTOFF_ROW" "the control shows the text being typed"
xdotool key Return
saw_typed() { tail -n +$((lines_before + 1)) "$WORK/clap-host.log" | grep -q -x 'end 31'; }
wait_until 10 "the typed value in the host" saw_typed
typed=$(tail -n +$((lines_before + 1)) "$WORK/clap-host.log" | grep '^value 31 ')
[[ $typed == "value 31 19" ]] || fail "typing 1.2 kHz sent '$typed', not 'value 31 19'"
ok "a value typed in its unit reaches the host: 1.2 kHz is LowpassCutoff 19"
lines_before=$(wc -l <"$WORK/clap-host.log")
xdotool mousemove --window "$win" $CUTOFF_ROW_AT click 3
xdotool type --delay 20 "loud"
xdotool key Return
sleep 0.5
stray=$(tail -n +$((lines_before + 1)) "$WORK/clap-host.log" | grep '^value' || true)
[[ -z $stray ]] || fail "typing 'loud' sent $stray"
ok "text that is no value changes nothing"

# A project's state restored by the host (a kick from the preset library on channel 1, a named
# pad on 2): the channel buttons show its instruments' names.
settled_shot clap-unnamed "$win"
printf 'tickwave song 1\ninstrument 0 preset kick\nend\ninstrument 1 "warm pad, long"\nend\n' \
  >"$WORK/names.twsong"
echo "state $WORK/names.twsong" >&7
wait_until 10 "the host's state load" grep -q -e '^state loaded' -e '^state refused' "$WORK/clap-host.log"
grep -q '^state refused' "$WORK/clap-host.log" && fail "the host's state load was refused"
shot_until clap-names "$win" differ clap-unnamed "$CHANNEL_BUTTONS" "the channel buttons show the state's names" \
  same clap-unnamed "124x40+122+0" "the unnamed channels keep their numbers"

# Mute and solo: M on channel 2 and S on channel 1 reach the host as the masks' parameters, each
# in one gesture; a note from the keyboard strip lights channel 1's meter.
click_at "$win" $MUTE_2_AT
wait_until 10 "the mute in the host" grep -q -x "value $MUTED_ID 2" "$WORK/clap-host.log"
click_at "$win" $SOLO_1_AT
wait_until 10 "the solo in the host" grep -q -x "value $SOLOED_ID 1" "$WORK/clap-host.log"
for id in $MUTED_ID $SOLOED_ID; do
  (($(grep -c -x -e "begin $id" -e "end $id" "$WORK/clap-host.log") == 2)) ||
    fail "parameter $id's change is not one gesture"
done
ok "M on channel 2 and S on channel 1 reach the host: muted channels 2, soloed 1"
# Before the note the host processed only silence: the output's pictures are as when the editor
# opened (a flat trace, no spectrum); with the note they are drawn.
shot_until clap-mixer "$win" differ clap-names "$CHANNEL_BUTTONS" "the buttons show mute and solo" \
  same clap-sine "$SCOPE" "the oscilloscope is flat while the output is silent" \
  same clap-sine "$SPECTRUM" "the spectrum is empty while the output is silent"
xdotool mousemove --window "$win" $KEY_AT mousedown 1
wait_until 10 "channel 1's level in the host" grep -q "^value $LEVEL_1_ID 0\.[0-9]" "$WORK/clap-host.log"
shot_until clap-meter "$win" differ clap-mixer "$METER_1" "a note from the keyboard strip lights channel 1's meter" \
  differ clap-mixer "$SCOPE" "the note draws the oscilloscope" \
  differ clap-mixer "$SPECTRUM" "the note draws the spectrum"
xdotool mouseup 1

echo "set 31 40" >&7
echo "set 1 0" >&7
shot_until clap-host-set "$win" differ clap-saw "$CUTOFF_ROW" "a host change moves the LowpassCutoff control" \
  same clap-sine "$WAVEFORM" "Waveform set back by the host draws the same sine"
if [[ -n $PICTURE ]]; then  # the README's picture, a note sounding
  xdotool mousemove --window "$win" $PICTURE_KEY_AT mousedown 1
  sleep 0.7
  shot_until clap-playing "$win" differ clap-host-set "$SCOPE" "the note draws the oscilloscope"
  xdotool mouseup 1
  cp "$WORK/clap-playing.png" "$PICTURE"
fi

# The preset bar: Apply sets channel 1 to the library's first preset (kick), Copy and Paste
# onto channel 2 send the host the same bytes for channel 2's parameters (46 on).
lines_before=$(wc -l <"$WORK/clap-host.log")
click_at "$win" $APPLY_AT
values_settled "Apply's values in the host"
tail -n +$((lines_before + 1)) "$WORK/clap-host.log" | awk '$1 == "value" && $2 < 46 { print $2, $3 }' |
  sort -n >"$WORK/applied.txt"
(($(wc -l <"$WORK/applied.txt") >= 5)) || fail "Apply sent $(wc -l <"$WORK/applied.txt") values"
ok "Apply sets $(wc -l <"$WORK/applied.txt") bytes of channel 1 from the preset library"
shot_until clap-kick "$win" differ clap-host-set "$ENVELOPE" "the envelope picture follows the preset"
click_at "$win" $COPY_AT
click_at "$win" $CHANNEL_2_AT
lines_before=$(wc -l <"$WORK/clap-host.log")
click_at "$win" $PASTE_AT
values_settled "Paste's values in the host"
tail -n +$((lines_before + 1)) "$WORK/clap-host.log" |
  awk '$1 == "value" && $2 >= 46 && $2 < 92 { print $2 - 46, $3 }' | sort -n >"$WORK/pasted.txt"
# (Paste sends only the bytes channel 2 does not have already, so a subset of Apply's.)
stray=$(comm -13 <(sort "$WORK/applied.txt") <(sort "$WORK/pasted.txt"))
[[ -z $stray ]] || fail "Paste on channel 2 sent values Apply did not send on channel 1: $stray"
(($(wc -l <"$WORK/pasted.txt") >= 5)) || fail "Paste sent $(wc -l <"$WORK/pasted.txt") values"
ok "Copy on channel 1 and Paste on channel 2 send channel 2 Apply's bytes ($(wc -l <"$WORK/pasted.txt") changed)"

# Copy and Paste go through the system clipboard as song text: Copy left channel 1's instrument
# there, named from the state; a song text another program put there pastes onto channel 2 (its
# LowpassCutoff 20 is parameter 77); Copy all gives every instrument.
# clipboard FILE: what the clipboard holds, as FILE.
clipboard() { xclip -selection clipboard -o 2>/dev/null | tr -d '\0' >"$WORK/$1"; }
copied() { clipboard copied.twsong && grep -q '^instrument 0 "kick"' "$WORK/copied.twsong"; }
wait_until 10 "channel 1's instrument on the clipboard" copied
ok "Copy puts channel 1's instrument on the clipboard as song text"
printf 'tickwave song 1\ninstrument 9 "elsewhere"\n  LowpassCutoff 20\nend\n' |
  xclip -selection clipboard -i
lines_before=$(wc -l <"$WORK/clap-host.log")
click_at "$win" $PASTE_AT
saw_pasted() { tail -n +$((lines_before + 1)) "$WORK/clap-host.log" | grep -q -x 'value 77 20'; }
wait_until 10 "the pasted cutoff in the host" saw_pasted
ok "a song text from another program pastes onto channel 2"
click_at "$win" $COPY_ALL_AT
copied_all() {
  clipboard all.twsong && head -n 1 "$WORK/all.twsong" | grep -q '^tickwave song 1' &&
    grep -q '^instrument 0 "kick"' "$WORK/all.twsong" && grep -q '^instrument 1 ' "$WORK/all.twsong"
}
wait_until 10 "every instrument on the clipboard" copied_all
ok "Copy all puts the instruments on the clipboard as one song text"
echo quit >&7

# --- 2. jalv.gtk3 with the LV2 UI ------------------------------------------------------------
# Named after our display, which no other run holds at the same time: a server of a run that was
# killed before it could leave JACK's registry is then taken back by the next run on the display
# (JACK reclaims a dead server's entry only under the same name, and holds eight).
server="tickwave-editor-${DISPLAY#:}"
jackd --no-realtime --name "$server" -d dummy --rate 44100 >"$WORK/jackd.log" 2>&1 &
PIDS+=($!)
export JACK_DEFAULT_SERVER=$server JACK_NO_START_SERVER=1
wait_until 30 "the JACK server" jack_lsp >/dev/null 2>&1
lv2_path="$WORK/lv2"
mkdir -p "$lv2_path"
ln -s "$(realpath "$LV2")" "$lv2_path/"
for waveform in 0 2; do
  LV2_PATH="$lv2_path:/usr/lib/lv2" jalv.gtk3 --no-menu -c "ch1_Waveform=$waveform" \
    urn:tickwave:instrument >"$WORK/jalv-$waveform.log" 2>&1 &
  jalv=$!
  wait_until 30 "jalv.gtk3's window" has_window "tickwave"
  if ((waveform == 0)); then
    shot_until jalv-0 "$(window_of tickwave)" \
      same clap-sine "$WAVEFORM" "the LV2 editor draws the sine as the CLAP editor does" \
      same clap-sine "$SCOPE" "the LV2 editor's oscilloscope is flat before a note"
    xdotool mousemove --window "$(window_of tickwave)" $KEY_AT mousedown 1
    shot_until jalv-note "$(window_of tickwave)" \
      differ jalv-0 "$SCOPE" "a note from the LV2 editor's keyboard strip draws the oscilloscope" \
      differ jalv-0 "$SPECTRUM" "a note from the LV2 editor's keyboard strip draws the spectrum"
    xdotool mouseup 1
    sleep 1  # the note released and silent: the editor idle again before jalv closes
  else
    shot_until "jalv-$waveform" "$(window_of tickwave)" \
      differ jalv-0 "$WAVEFORM" "jalv's control ch1_Waveform (sine, pulse) shows in the waveform picture"
  fi
  kill "$jalv"
  wait "$jalv" 2>/dev/null || true
  wait_until 10 "jalv.gtk3 to close" bash -c "! xdotool search --onlyvisible --name tickwave >/dev/null"
done
ok "jalv.gtk3 shows the LV2 editor"

# --- 3. The JACK program ---------------------------------------------------------------------
"$JACK_PROGRAM" >"$WORK/jack-program.log" 2>&1 &
PIDS+=($!)
wait_until 30 "the JACK program's window" has_window "tickwave"
win=$(window_of tickwave)
shot_until jack-sine "$win" same clap-sine "$WAVEFORM" "the JACK program's editor draws the channel's sine" \
  same clap-sine "$SCOPE" "the JACK program's oscilloscope is flat before a note"
click_at "$win" $WAVEFORM_ROW_AT
shot_until jack-saw "$win" same clap-saw "$WAVEFORM" "a click on Waveform in the JACK program draws the saw"
xdotool windowfocus --sync "$win" keydown z
shot_until jack-note "$win" \
  differ jack-saw "$SCOPE" "Z on the computer keyboard draws the JACK program's oscilloscope" \
  differ jack-saw "$SPECTRUM" "Z on the computer keyboard draws the JACK program's spectrum"
# Z let go while channel 2 is selected still ends channel 1's note: its meter falls dark.
click_at "$win" $CHANNEL_2_AT
xdotool windowfocus --sync "$win" keyup z
click_at "$win" $CHANNEL_1_AT
shot_until jack-released "$win" same jack-saw "$METER_1" "Z let go on another channel ends the note it started"

# --- 4. An LV2 host without instance access ---------------------------------------------------
mkfifo "$WORK/ui-host.in"
exec 8<>"$WORK/ui-host.in"
"$LV2_UI_HOST" "$LV2" <"$WORK/ui-host.in" >"$WORK/lv2-ui-host.log" 2>&1 &
PIDS+=($!)
wait_until 30 "the LV2 UI host's editor" grep -q -e '^opened' -e '^refused' "$WORK/lv2-ui-host.log"
grep -q '^refused' "$WORK/lv2-ui-host.log" && fail "the LV2 editor refused to start without instance access"
wait_until 30 "the LV2 UI host's window" has_window "lv2 ui host"
shot_until lv2-no-audio "$(window_of "lv2 ui host")" \
  same clap-sine "$WAVEFORM" "without instance access the LV2 editor draws the channel's sine" \
  differ clap-sine "$SCOPE" "without instance access the oscilloscope's pane says no audio reaches it" \
  differ clap-sine "$SPECTRUM" "without instance access the spectrum's pane says so too"
echo quit >&8
