#!/usr/bin/env bash
# Measures tickwave's speed and memory against the straightforward engine and
# prints one table with the ratios. The straightforward engine is the reference
# engine (src/reference: the plain form, one sample at a time, which the fast
# engine equals bit for bit), run by the same program with the hidden option
# `tickwave render --reference`, built with the same compiler flags.
# Usage: scripts/bench.sh [--quick]
set -euo pipefail
cd "$(dirname "$0")/.."

runs=5
[[ "${1:-}" == --quick ]] && runs=2

scripts/install-deps.sh build
command -v hyperfine >/dev/null || { apt-get update -qq && apt-get install -y -qq hyperfine; }
dpkg -s libbenchmark-dev >/dev/null 2>&1 || { apt-get update -qq && apt-get install -y -qq libbenchmark-dev; }

out=build-bench
cmake -S . -B $out -G Ninja -DCMAKE_BUILD_TYPE=Release -DTICKWAVE_BUILD_TESTS=OFF -DTICKWAVE_BUILD_BENCH=ON >/dev/null
cmake --build $out --target tickwave tickwave_write_bench_songs tickwave_engine_bench tickwave_watch_bench tickwave_soak tickwave_songtext_bench tickwave_render_thread_idle >/dev/null
now=$out/src/tools/tickwave
songs=$out/songs
mkdir -p $songs
$out/bench/tickwave_write_bench_songs $songs
$now compile assets/song.twsong -o $songs/builtin.bin

mean() {  # mean seconds of a command over the runs
  hyperfine --runs "$runs" --warmup 1 --export-json "$songs/t.json" "$@" >/dev/null 2>&1
  python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["results"][0]["mean"])' "$songs/t.json"
}
peak_mb() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n1 | awk '{printf "%.1f", $1 / 1024}'; }
ratio() { python3 -c "import sys; print(f'{float(sys.argv[1]) / float(sys.argv[2]):.1f}x')" "$1" "$2"; }

# Start-up: process start to the first block written, for sixteen channels of
# saw and pulse tables at all four weights.
start_now=$(mean "$now render $songs/full-tables.bin --seconds 0.0015 -o $songs/o.wav")
start_ref=$(mean "$now render --reference $songs/full-tables.bin --seconds 0.0015 -o $songs/o.wav")
# The built-in song, whole, on one core.
song_seconds=$($now info $songs/builtin.bin | awk '/^length:/ {print $2}')
song_seconds=$(python3 -c "print(float('$song_seconds') + 5)")
render_now=$(mean "taskset -c 0 $now render $songs/builtin.bin --threads 1 -o $songs/o.wav")
render_ref=$(mean "taskset -c 0 $now render --reference $songs/builtin.bin -o $songs/o.wav")
# The heaviest load, 5 seconds: the whole machine (two render threads) and one
# core (one render thread).
heavy_now=$(mean "$now render $songs/heaviest.bin --seconds 5 -o $songs/o.wav")
heavy_now1=$(mean "taskset -c 0 $now render $songs/heaviest.bin --seconds 5 --threads 1 -o $songs/o.wav")
heavy_ref=$(mean "taskset -c 0 $now render --reference $songs/heaviest.bin --seconds 5 -o $songs/o.wav")
mem_now=$(peak_mb $now render $songs/builtin.bin -o $songs/o.wav)
mem_ref=$(peak_mb $now render --reference $songs/builtin.bin -o $songs/o.wav)

printf '\ntickwave speed on %s (%s cores)\n\n' "$(lscpu | awk -F: '/Model name/ {gsub(/^ +/, "", $2); print $2}')" "$(nproc)"
printf '| %-44s | %14s | %14s | %10s |\n' figure tickwave reference ratio
printf '|%s|%s|%s|%s|\n' "$(printf -- '-%.0s' {1..46})" "$(printf -- '-%.0s' {1..16})" "$(printf -- '-%.0s' {1..16})" "$(printf -- '-%.0s' {1..12})"
printf '| %-44s | %12.3f s | %12.3f s | %10s |\n' "start-up to the first block (full tables)" "$start_now" "$start_ref" "$(ratio "$start_ref" "$start_now")"
printf '| %-44s | %10.1f x rt | %10.1f x rt | %10s |\n' "built-in song render, one core" \
  "$(python3 -c "print($song_seconds / $render_now)")" "$(python3 -c "print($song_seconds / $render_ref)")" "$(ratio "$render_ref" "$render_now")"
printf '| %-44s | %10.2f x rt | %14s | %10s |\n' "heaviest load, whole machine (2 threads)" "$(python3 -c "print(5 / $heavy_now)")" "" ""
printf '| %-44s | %10.2f x rt | %10.2f x rt | %10s |\n' "heaviest load, one core" \
  "$(python3 -c "print(5 / $heavy_now1)")" "$(python3 -c "print(5 / $heavy_ref)")" "$(ratio "$heavy_ref" "$heavy_now1")"
printf '| %-44s | %11s MB | %11s MB | %10s |\n' "peak memory, render of the built-in song" "$mem_now" "$mem_ref" "$(ratio "$mem_ref" "$mem_now")"

printf '\nTime per block, minute by minute, over %s minutes of the built-in song in a loop:\n' 10
$out/bench/tickwave_soak --minutes 10 $songs/builtin.bin

printf '\nProcessor time of the render threads at real-time pace, two render threads (the built-in song never needs the second one; the heaviest load needs it in every block), and the heaviest load on one:\n'
$out/bench/tickwave_render_thread_idle --seconds 60 $songs/builtin.bin
$out/bench/tickwave_render_thread_idle --seconds 20 --heaviest
$out/bench/tickwave_render_thread_idle --seconds 20 --heaviest --threads 1

printf '\nFrom the save of an edit (in the bar given) to the first block of the edited song, while the built-in song plays bar 83:\n'
$out/bench/tickwave_watch_bench

printf '\nThe song text compiler on hostile texts: 25,000 to 200,000 unused one-note patterns (compiled), pattern chains 3,000 and 20,000 deep (refused):\n'
$out/bench/tickwave_songtext_bench
