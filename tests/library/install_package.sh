#!/usr/bin/env bash
# The installed package: `cmake --install` into a folder of its own, then a C program of someone
# else's built against it with pkg-config and with find_package, linked to the shared and to the
# static library, whose samples must be those of `tickwave render`.
# Last, a song exported as a C header and compiled into the program plays as its render.
# Usage: install_package.sh BUILD_DIR TICKWAVE CONSUMER_SOURCE_DIR SONG.twsong
set -euo pipefail
BUILD=$1
TICKWAVE=$2
CONSUMER=$3
SONG=$4

WORK=$(mktemp -d "${TMPDIR:-/tmp}/tickwave-install.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

PREFIX=$WORK/prefix
cmake --install "$BUILD" --prefix "$PREFIX" >"$WORK/install.log" || fail "cmake --install failed"
for f in include/tickwave/tickwave.h; do [[ -f $PREFIX/$f ]] || fail "$f not installed"; done
libdir=$(dirname "$(find "$PREFIX" -name tickwave.pc)")/..
[[ -f $libdir/libtickwave.a ]] || fail "libtickwave.a not installed"
[[ -f $libdir/libtickwave.so ]] || fail "libtickwave.so not installed"
[[ -f $libdir/cmake/tickwave/tickwaveConfig.cmake ]] || fail "the CMake package is not installed"

# 12 s of the built-in song, as the render command writes it.
FRAMES=529200
"$TICKWAVE" render --seconds 12 -o "$WORK/render.wav" 2>/dev/null
sox "$WORK/render.wav" -t raw -e signed -b 16 "$WORK/render.raw"

check() {
  local what=$1 program=$2
  "$program" - "$FRAMES" "$WORK/out.raw" || fail "$what: the program failed"
  cmp -s "$WORK/out.raw" "$WORK/render.raw" || fail "$what: the samples differ from tickwave render's"
  echo "ok: $what"
}

export PKG_CONFIG_PATH=$libdir/pkgconfig
cc -std=c99 -Wall -Werror -o "$WORK/pc_shared" "$CONSUMER/render_song.c" \
  $(pkg-config --cflags --libs tickwave) -Wl,-rpath,"$libdir" || fail "pkg-config build (shared)"
check "pkg-config, shared library" "$WORK/pc_shared"
cc -std=c99 -Wall -Werror -o "$WORK/pc_static" "$CONSUMER/render_song.c" \
  $(pkg-config --cflags tickwave) "$libdir/libtickwave.a" $(pkg-config --static --libs-only-l tickwave | sed 's/-ltickwave//') \
  || fail "pkg-config build (static)"
ldd "$WORK/pc_static" | grep -q libtickwave && fail "the static build links the shared library"
check "pkg-config, static library" "$WORK/pc_static"

cmake -S "$CONSUMER" -B "$WORK/consumer" -G Ninja -DCMAKE_PREFIX_PATH="$PREFIX" \
  -DCMAKE_BUILD_TYPE=Release >"$WORK/consumer.log" || fail "find_package(tickwave) failed"
cmake --build "$WORK/consumer" >>"$WORK/consumer.log" || { cat "$WORK/consumer.log"; fail "CMake build"; }
check "find_package, tickwave::tickwave" "$WORK/consumer/render_song"
check "find_package, tickwave::tickwave_static" "$WORK/consumer/render_song_static"

# A bad image is refused with the message tickwave gives for it.
head -c 900 /dev/zero >"$WORK/short.bin"
if "$WORK/pc_shared" "$WORK/short.bin" 10 "$WORK/none.raw" 2>"$WORK/err.txt"; then
  fail "a short image was loaded"
fi
{ "$TICKWAVE" info "$WORK/short.bin" 2>"$WORK/tickwave-err.txt" && fail "tickwave loaded a short image"; } || true
expected="$WORK/short.bin: $(sed 's/^tickwave info: [^:]*: //' "$WORK/tickwave-err.txt")"
[[ $(cat "$WORK/err.txt") == "$expected" ]] || fail "message $(cat "$WORK/err.txt"), tickwave: $expected"
echo "ok: a bad image's message"

# A song compiled into the program from `tickwave export`'s header.
"$TICKWAVE" export "$SONG" -o "$WORK/song.h" --name exported_song 2>/dev/null || fail "tickwave export"
cc -std=c99 -Wall -Wextra -Werror -DSONG_HEADER='"song.h"' -I"$WORK" -o "$WORK/exported" \
  "$CONSUMER/render_song.c" $(pkg-config --cflags --libs tickwave) -Wl,-rpath,"$libdir" \
  || fail "a program with an exported song does not build"
"$TICKWAVE" render "$SONG" --seconds 9 -o "$WORK/song.wav" 2>/dev/null
sox "$WORK/song.wav" -t raw -e signed -b 16 "$WORK/song.raw"
"$WORK/exported" + 396900 "$WORK/out.raw" || fail "the exported song does not play"
cmp -s "$WORK/out.raw" "$WORK/song.raw" || fail "the exported song's samples differ from its render"
echo "ok: a song exported as a C header"
