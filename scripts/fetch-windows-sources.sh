#!/usr/bin/env bash
# Fetches the source of the libraries the Windows build links statically from the Debian archive,
# each the same version as the installed Linux package, and unpacks it with Debian's patches into
# FOLDER/<source package>: libsamplerate (the instrument plugin), and libsndfile with the codecs
# its FLAC and Ogg Vorbis files need, libogg, libvorbis, flac and opus (tickwave.exe's commands).
# A package whose folder is there is not fetched again. Needs the archive's deb-src entries and
# dpkg-dev (scripts/install-deps.sh test).
# Usage: scripts/fetch-windows-sources.sh FOLDER
set -euo pipefail
folder=${1:?usage: fetch-windows-sources.sh FOLDER}

# Source package, the installed package whose version it takes, a file its unpacked tree holds.
packages=(
  "libsamplerate libsamplerate0-dev src/samplerate.c"
  "libogg libogg-dev src/framing.c"
  "libvorbis libvorbis-dev lib/vorbisenc.c"
  "flac libflac-dev src/libFLAC/stream_encoder.c"
  "opus libopus-dev src/opus_encoder.c"
  "libsndfile libsndfile1-dev src/sndfile.c"
)

fetch() {
  local source=$1 installed=$2 version
  rm -rf "$source" download
  mkdir download
  version=$(dpkg-query -W -f='${Version}' "$installed" 2>/dev/null || true)
  (cd download && apt-get source -qq "$source${version:+=$version}" >../fetch.log 2>&1) || {
    echo "apt-get source $source failed (are the deb-src entries listed? run" \
      "scripts/install-deps.sh test):" >&2
    tail -n 5 fetch.log >&2
    exit 1
  }
  mv download/"$source"-*/ "$source"
  rm -rf download
}

mkdir -p "$folder"
cd "$folder"
for entry in "${packages[@]}"; do
  read -r source installed marker <<<"$entry"
  [[ -f $source/$marker ]] || fetch "$source" "$installed"
done
