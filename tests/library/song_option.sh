#!/usr/bin/env bash
# -DTICKWAVE_SONG: a build of this source tree with another song built in, as a song text and then
# as a song image, plays that song: the library's built-in song, rendered by a program linked to
# the build's libtickwave.a, gives the song's `tickwave render`.
# Usage: song_option.sh SOURCE_DIR TICKWAVE CONSUMER_SOURCE_DIR SONG.twsong
set -euo pipefail
SOURCE=$1
TICKWAVE=$2
CONSUMER=$3
SONG=$4

WORK=$(mktemp -d "${TMPDIR:-/tmp}/tickwave-song-option.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

FRAMES=396900 # 9 s
"$TICKWAVE" render "$SONG" --seconds 9 -o "$WORK/song.wav" 2>/dev/null
sox "$WORK/song.wav" -t raw -e signed -b 16 "$WORK/song.raw"
"$TICKWAVE" compile "$SONG" -o "$WORK/song.bin" 2>/dev/null

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
for built_in in "$SONG" "$WORK/song.bin"; do
  cmake -S "$SOURCE" -B "$WORK/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTICKWAVE_SONG="$built_in" \
    -DTICKWAVE_BUILD_TESTS=OFF -DTICKWAVE_BUILD_WINDOWS=OFF -DTICKWAVE_BUILD_PLUGIN=OFF \
    "${launcher[@]}" >"$WORK/configure.log" || { cat "$WORK/configure.log"; fail "configure"; }
  cmake --build "$WORK/build" --target tickwave_library_static -j 2 >"$WORK/build.log" \
    || { tail -30 "$WORK/build.log"; fail "build with $built_in"; }
  cc -std=c99 -o "$WORK/render_song" "$CONSUMER/render_song.c" -I"$SOURCE/src/capi" \
    "$WORK/build/src/capi/libtickwave.a" -lstdc++ -lm -pthread || fail "the program"
  "$WORK/render_song" - "$FRAMES" "$WORK/out.raw" || fail "the built-in song does not play"
  cmp -s "$WORK/out.raw" "$WORK/song.raw" || fail "with $built_in built in, the samples differ from its render"
  echo "ok: $built_in built in"
done
