# The composer's commands of tickwave.exe under Wine give the Linux program's files: every fixture
# song (the golden renders' songs and the song texts) and the built-in song rendered in 16-bit and
# float WAV, FLAC decoding to the same samples, Ogg Vorbis of the song's length; compile,
# decompile, stems, levels and the other commands' output; --help on every command. The files are
# named with spaces and letters beyond ASCII, in a folder so named.
# Arguments: those of every Windows script (wine_common.sh), then
#   WRITE_FIXTURE_SONGS: tickwave_write_fixture_songs; FIXTURE_TEXTS: the folder of song texts.
source "$(dirname "$0")/wine_common.sh"
WRITE_FIXTURE_SONGS=$6
FIXTURE_TEXTS=$7

start_xvfb
no_sound_server
create_wine_prefix

# Wine takes the arguments in the locale's encoding: UTF-8, as a terminal here has it.
export LC_ALL=C.UTF-8
folder="$WORK/Lieder für Tickwave €"
mkdir -p "$folder/fixtures"
cd "$folder"

# exe ARGS...: tickwave.exe in this folder, standard output in win.out (the C runtime's text
# mode ends its lines with CR LF: taken off) and errors in win.err; fails on a non-zero exit.
exe() {
  wine "$TICKWAVE_EXE" "$@" >win.crlf 2>win.err || fail "tickwave.exe $*: $(cat win.err)"
  tr -d '\r' <win.crlf >win.out
}
# linux ARGS...: the Linux program the same way, into linux.out.
linux() { "$TICKWAVE" "$@" >linux.out 2>linux.err || fail "tickwave $*: $(cat linux.err)"; }
same_files() { cmp "$1" "$2" >/dev/null || fail "$3: $1 differs from $2"; }
# A float WAV holds libsndfile's PEAK chunk after the fact chunk, at byte 48, whose four bytes from
# byte 60 on are the time it was written: the files are the same but for those.
same_float_files() {
  for file in "$1" "$2"; do
    [[ $(head -c 52 "$file" | tail -c 4) == PEAK ]] || fail "$3: $file has no PEAK chunk at byte 48"
  done
  cmp <(head -c 60 "$1"; tail -c +65 "$1") <(head -c 60 "$2"; tail -c +65 "$2") >/dev/null ||
    fail "$3: $1 differs from $2"
}

# Songs to render: NAME SECONDS (empty: the whole song) FILE (empty: the built-in song).
songs=("built-in  ")
while read -r name seconds; do
  songs+=("$name $seconds fixtures/$name.bin")
done < <("$WRITE_FIXTURE_SONGS" fixtures)
for text in "$FIXTURE_TEXTS"/*.twsong; do
  name=$(basename "$text" .twsong)
  cp "$text" "fixtures/Sóng $name.twsong"
  songs+=("$name 4 fixtures/Sóng $name.twsong")
done

for entry in "${songs[@]}"; do
  read -r name seconds file <<<"$entry"
  args=(${seconds:+--seconds "$seconds"})
  [[ -n $file ]] && args=("$file" "${args[@]}")
  # By one thread: with two, tickwave.exe's render now and then never ends under Wine here (both
  # threads wait, using no processor time; the render threads' hand-over is std::atomic wait and
  # notify, MinGW-w64's GCC 12). The samples are the same with one or two threads.
  args+=(--threads 1)
  for float in "" --float; do
    exe render "${args[@]}" $float -o "Wiedergabe ü $name.wav"
    linux render "${args[@]}" $float -o "linux $name.wav"
    same_${float:+float_}files "Wiedergabe ü $name.wav" "linux $name.wav" "render $name ${float:-16-bit}"
  done
  echo "render $name: the same in 16-bit and float"
done

# FLAC: the encoder's choices may differ, the samples may not. Ogg Vorbis: lossy, its length.
exe render --seconds 5 -o "Wiedergabe ü.flac"
linux render --seconds 5 -o linux.flac
sox "Wiedergabe ü.flac" -t raw win.raw
sox linux.flac -t raw linux.raw
same_files win.raw linux.raw "the FLAC file's samples"
exe render --seconds 5 -o "Wiedergabe ü.ogg"
[[ $(soxi -s "Wiedergabe ü.ogg") == $((5 * 44100)) ]] || fail "the Ogg Vorbis file is not 5 s long"

# Song texts to images and back: the built-in song's text and the fixture texts.
cp "$(dirname "$0")/../../assets/song.twsong" "fixtures/Sóng built-in.twsong"
for text in fixtures/*.twsong; do
  exe compile "$text" -o "Bild ü.bin"
  linux compile "$text" -o linux.bin
  same_files "Bild ü.bin" linux.bin "compile $text"
  for flags in "" --units --event-lists; do
    exe decompile "Bild ü.bin" $flags -o "Text ü.twsong"
    linux decompile linux.bin $flags -o linux.twsong
    same_files "Text ü.twsong" linux.twsong "decompile $text $flags"
  done
done
echo "compile and decompile: the same files"

# Stems: the mix and one file for each channel heard.
exe render "fixtures/Sóng built-in.twsong" --seconds 6 --stems "Spuren ü" -o "Mischung ü.wav"
linux render "fixtures/Sóng built-in.twsong" --seconds 6 --stems "linux stems" -o linux-mix.wav
same_files "Mischung ü.wav" linux-mix.wav "the stems' mix"
[[ -n $(ls "linux stems") ]] || fail "no stems written"
for stem in "linux stems"/*; do
  same_files "Spuren ü/$(basename "$stem")" "$stem" "the stem"
done
echo "stems: the same files"

# Commands that print or write text: the same text.
same_output() {
  exe "$@"
  linux "$@"
  same_files win.out linux.out "tickwave $*"
}
song="fixtures/Sóng built-in.twsong"
same_output levels "$song" --format csv
same_output levels fixtures/heaviest-load.bin --format json
same_output info "$song"
same_output events "$song"
same_output presets
same_output param-table
exe export "$song" -o "Kopf ü.h"
linux export "$song" -o linux.h
same_files "Kopf ü.h" linux.h "tickwave export"
exe events "$song" -o "Ereignisse ü.json"
linux events "$song" -o linux.json
same_files "Ereignisse ü.json" linux.json "tickwave events -o"
echo "levels, info, events, presets, param-table, export: the same output"

# --help on the program and every command, as the Linux program has it but for the program's
# name in the usage line and the import of MIDI files, which the Windows program lacks (portSMF,
# which reads them, has no source package in the archive).
usage_without_program() { sed -i 's/^Usage: [^ ]*tickwave\(\.exe\)\?/Usage: tickwave/' win.out linux.out; }
exe --help
linux --help
usage_without_program
sed -i '/^  import  /d' linux.out
same_files win.out linux.out "tickwave --help"
commands=$(sed -n '/^Subcommands:/,$p' win.out | awk 'NR > 1 && NF { print $1 }')
[[ -n $commands ]] || fail "no commands listed in tickwave.exe --help"
for command in $commands; do
  exe "$command" --help
  linux "$command" --help
  usage_without_program
  same_files win.out linux.out "tickwave $command --help"
done
echo "--help: the same on every command"
echo "PASS"
