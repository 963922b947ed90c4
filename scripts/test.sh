#!/usr/bin/env bash
# Builds tickwave and runs every test: installs what is missing, checks the
# formatting of every C++ file, then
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
#  3. the engine tests built for x86-64-v3 (AVX2 without AVX-512), whose fast
#     engine meets the reference engine and the golden renders: with the native
#     (AVX-512 here) and the baseline builds, every kernel path is checked;
#  4. a minute of the song fuzzer (libFuzzer with ASan and UBSan).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh test
# Tests run side by side, one a core; those that use the display, the sound server or Wine run
# alone (RUN_SERIAL). The ThreadSanitizer run stays one test at a time.
jobs=$(nproc)
scripts/check-format.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DTICKWAVE_BUILD_TESTS=ON
cmake --build build
ctest --test-dir build --output-on-failure --parallel "$jobs"

cmake --preset asan-ubsan >/dev/null
cmake --build --preset asan-ubsan
ctest --preset asan-ubsan --label-exclude e2e --exclude-regex 'Host\.(PlaysFixtureSongs|PlaysFromTheSongsStart)' \
  --parallel "$jobs"

cmake --preset x86-64-v3 >/dev/null
cmake --build --preset x86-64-v3
ctest --preset x86-64-v3 --tests-regex 'ReferenceDiff|^GoldenRender\.' --parallel "$jobs"

cmake --preset tsan >/dev/null
cmake --build --preset tsan --target tickwave_player_tests tickwave_engine_tests tickwave_compose_tests
ctest --preset tsan --tests-regex '^(SoundSetUp|StartPlayback|StreamThread|LoopingBuffer|PlayerTest|SdlSoundBuffer)\.|^RenderBlock\.TwoThreads|^SongWatcherTest\.SavesDuringASwitch'

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
mkdir -p build-fuzz/seeds build-fuzz/corpus
build-fuzz/fuzz/tickwave_write_seed_corpus build-fuzz/seeds
build-fuzz/fuzz/tickwave_song_fuzzer -max_total_time=60 -print_final_stats=1 \
  -artifact_prefix=build-fuzz/crash- build-fuzz/corpus build-fuzz/seeds 2>&1 | tail -n 12
echo "Song fuzzer: a minute without a crash"
