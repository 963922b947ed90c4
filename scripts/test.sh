#!/usr/bin/env bash
# Builds tickwave and runs every test: installs what is missing, checks the
# formatting of every C++ file and that the engine map (docs/engine.md) names
# only files and tests that exist, then
#  1. a release build with every test: unit tests, golden renders, the command
#     line, the player end to end under Xvfb (with and without a window manager)
#     and a real PulseAudio server, the Windows program and the Windows CLAP
#     plugin under Wine;
#  2. the unit tests again under AddressSanitizer and UndefinedBehaviorSanitizer,
#     built for the baseline x86-64 instruction set, so the engine's paths for
#     processors without AVX-512 meet the same golden renders, and the plugin
#     formats (CLAP, VST3, LV2, the JACK program) in their test hosts, but for
#     the tests that replay every fixture song at many host block sizes, which
#     stage 1 runs (under the sanitizers each takes minutes); the player's,
#     the streaming thread's, the SDL sound buffer's and the two-thread
#     renderer's tests under ThreadSanitizer;
#  3. the engine tests built for x86-64-v3 (AVX2 without AVX-512), all of them:
#     each kernel against its plain form, the fast engine against the reference
#     engine, and the golden renders: with the native (AVX-512 here) and the
#     baseline builds, every kernel path is checked. After each build's tests
#     the kernel paths it exercised are printed (tickwave_kernel_paths);
#  4. half a minute of each fuzzer (libFuzzer with ASan and UBSan): song
#     images, song texts, the plugin's state, MIDI files and the plugin's MIDI
#     stream.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh test
# Tests run side by side, one a core; those that use the display, the sound server or Wine run
# alone (RUN_SERIAL). The ThreadSanitizer run stays one test at a time.
jobs=$(nproc)
# Five builds of one tree: where ccache is installed, they share its cache.
if command -v ccache >/dev/null; then
  export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache
fi
scripts/check-format.sh
# The engine map names only files and tests that exist.
scripts/check-engine-map.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DTICKWAVE_BUILD_TESTS=ON
cmake --build build
ctest --test-dir build --output-on-failure --parallel "$jobs"
build/tests/engine/tickwave_kernel_paths "release (-march=native)"

cmake --preset asan-ubsan >/dev/null
cmake --build --preset asan-ubsan
# The installed package is checked in the release stage only: a program outside the build
# cannot load a sanitized library.
ctest --preset asan-ubsan --label-exclude e2e \
  --exclude-regex 'Host\.(PlaysFixtureSongs|PlaysFromTheSongsStart)|^Library\.install_package$' \
  --parallel "$jobs"
build-asan/tests/engine/tickwave_kernel_paths "asan-ubsan (baseline x86-64)"

cmake --preset x86-64-v3 >/dev/null
cmake --build --preset x86-64-v3
ctest --preset x86-64-v3 --label-regex '^engine$' --parallel "$jobs"
build-x86-64-v3/tests/engine/tickwave_kernel_paths "x86-64-v3"

cmake --preset tsan >/dev/null
cmake --build --preset tsan --target tickwave_player_tests tickwave_engine_tests tickwave_compose_tests \
  tickwave_kernel_paths
ctest --preset tsan --tests-regex '^(SoundSetUp|StartPlayback|StreamThread|LoopingBuffer|PlayerTest|SdlSoundBuffer)\.|^RenderBlock\.TwoThreads|^SongWatcherTest\.SavesDuringASwitch'
build-tsan/tests/engine/tickwave_kernel_paths "tsan (-march=native)"

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
rm -rf build-fuzz/seeds
build-fuzz/fuzz/tickwave_write_seed_corpus build-fuzz/seeds
# Each fuzzer half a minute, on its own corpus grown run after run: its final
# coverage (cov, ft), executions per second and findings are printed.
for fuzzer in song:image song_text:text plugin_state:state midi_file:midi midi_stream:stream; do
  name=${fuzzer%%:*}
  seeds=${fuzzer##*:}
  mkdir -p "build-fuzz/corpus/$name"
  echo "Fuzzer $name:"
  if ! output=$(build-fuzz/fuzz/tickwave_${name}_fuzzer -max_total_time=30 -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="build-fuzz/crash-$name-" \
    "build-fuzz/corpus/$name" "build-fuzz/seeds/$seeds" 2>&1); then
    echo "$output" | tail -n 60
    exit 1
  fi
  echo "$output" | grep -E '^#[0-9]+[[:space:]]+DONE|^stat::'
done
echo "Fuzzers: half a minute each without a finding"
