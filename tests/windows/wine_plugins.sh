# The Windows plugins under Wine. The CLAP in a Windows CLAP host: a few seconds of the built-in
# song, its events sent as MIDI in host blocks of odd and even sizes, come out bit for bit as the
# Linux `tickwave render --float` writes them. The VST3 as a VST3 host first meets it: it loads
# and its factory offers the instrument.
# Arguments: those of every Windows script (wine_common.sh), then
#   CLAP_PLUGIN_CHECK CLAP: the Windows CLAP host and the Windows CLAP plugin;
#   VST3_FACTORY_CHECK VST3: the VST3 check and the DLL inside the Windows VST3 bundle;
#   SAME_FLOAT_SAMPLES: the comparison (tickwave_same_float_samples).
source "$(dirname "$0")/wine_common.sh"
CLAP_PLUGIN_CHECK=$6
CLAP=$7
VST3_FACTORY_CHECK=$8
VST3=$9
SAME_FLOAT_SAMPLES=${10}
CLAP_EDITOR_CHECK=${11}
seconds=3
frames=$((seconds * 44100))
plans=(1 63 random)

# Tall enough for the editor (Wine holds a window within the screen).
XVFB_SCREEN=1280x1024x24
start_xvfb
no_sound_server
create_wine_prefix

"$TICKWAVE" render --float --seconds "$seconds" "$SONG" -o "$WORK/render.wav" ||
  fail "tickwave render --float"
cd "$WORK"
wine "$CLAP_PLUGIN_CHECK" "$(winepath -w "$CLAP")" "$(winepath -w "$SONG")" "$frames" played \
  "${plans[@]}" >"$WORK/out.txt" 2>"$WORK/err.txt" || fail "the Windows CLAP host failed"
cat "$WORK/out.txt"
"$SAME_FLOAT_SAMPLES" "$WORK/render.wav" $(printf "played-%s.f32 " "${plans[@]}") ||
  fail "the Windows CLAP plugin's output differs from the render"

wine "$VST3_FACTORY_CHECK" "$(winepath -w "$VST3")" >"$WORK/out.txt" 2>"$WORK/err.txt" ||
  fail "the Windows VST3 plugin's factory"
cat "$WORK/out.txt"
# The Windows CLAP editor opens in a Windows host's window: the host reports it shown, and its
# window has the editor's size (980 x 770 at 100 %). Its picture is not checked: under Xvfb,
# Wine's windows come out black in a screenshot.
wine "$CLAP_EDITOR_CHECK" "$(winepath -w "$CLAP")" 20 >"$WORK/editor.txt" 2>"$WORK/err.txt" &
editor=$!
wait_until 60 "the Windows CLAP editor" grep -q '^opened' "$WORK/editor.txt"
editor_window() { xdotool search --name "clap editor host" >/dev/null; }
wait_until 30 "the editor host's window" editor_window
size=$(xwininfo -id "$(xdotool search --name "clap editor host" | head -n 1)" |
  awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }')
[[ $size == 980x770 ]] || fail "the Windows editor's window is $size, not 980x770"
echo "the Windows CLAP editor: $(cat "$WORK/editor.txt"), window $size"
wait "$editor" || fail "the Windows CLAP editor host failed"
echo "PASS"
