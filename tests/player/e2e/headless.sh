# No display and no sound server: the failure lines, the program runs on until Ctrl-C (SIGINT).
source "$(dirname "$0")/common.sh"

unset DISPLAY WAYLAND_DISPLAY SDL_VIDEODRIVER
no_sound_server

start_player
wait_until 30 "the status lines" output_has "Playing, press enter to quit"
# Still running a good while later: without a window nothing but a signal ends it.
sleep 2
kill -0 "$PLAYER" 2>/dev/null || fail "the player ended by itself"
expect_output $'Window Creation ErrorUsing Direct Sound\n  Creating direct sound object: FAILED\nPlaying, press enter to quit\n'

kill -INT "$PLAYER"
expect_player_ends
# The class went with the failed window, so shutdown cannot unregister it again.
expect_output $'Window Creation ErrorUsing Direct Sound\n  Creating direct sound object: FAILED\nPlaying, press enter to quit\nCould Not Unregister Class.'
echo "PASS"
