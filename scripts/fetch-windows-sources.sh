#!/usr/bin/env bash
# Fetches the source of the libraries the Windows build links statically (libsamplerate, for the
# instrument plugin) from the Debian archive, the same version as the installed Linux package, and
# unpacks it with Debian's patches into FOLDER/libsamplerate (once: nothing is fetched when that
# folder is there). Needs the archive's deb-src entries and dpkg-dev (scripts/install-deps.sh test).
# Usage: scripts/fetch-windows-sources.sh FOLDER
set -euo pipefail
folder=${1:?usage: fetch-windows-sources.sh FOLDER}
[[ -f $folder/libsamplerate/src/samplerate.c ]] && exit 0

mkdir -p "$folder"
cd "$folder"
rm -rf libsamplerate download
mkdir download
version=$(dpkg-query -W -f='${Version}' libsamplerate0-dev 2>/dev/null || true)
(cd download && apt-get source -qq "libsamplerate${version:+=$version}" >../fetch.log 2>&1) || {
  echo "apt-get source libsamplerate failed (are the deb-src entries listed? run" \
    "scripts/install-deps.sh test):" >&2
  tail -n 5 fetch.log >&2
  exit 1
}
mv download/libsamplerate-*/ libsamplerate
rm -rf download
