# Build for WebAssembly with Debian's emscripten (the web module and playground).
# Usage: cmake -S . -B build-web -DCMAKE_TOOLCHAIN_FILE=cmake/wasm32-emscripten.cmake \
#          -DTICKWAVE_HOST_TOOLS=<native build>/src -DTICKWAVE_HOST_SONGC=<native tickwave_songc>
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

# The engine's vector extensions become 128-bit wasm SIMD, which every current
# browser and node run. The song text compiler recovers from a faulty line by a
# C++ exception: wasm's own exception instructions carry it, with no JavaScript
# in between, so the module needs nothing from its host but its memory.
# Its C++ library lacks a few C++20 pieces, which libcxx_compat.h supplies.
set(CMAKE_C_FLAGS_INIT "-msimd128 -fwasm-exceptions")
set(CMAKE_CXX_FLAGS_INIT
    "-msimd128 -fwasm-exceptions -include ${CMAKE_CURRENT_LIST_DIR}/../src/web/libcxx_compat.h")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fwasm-exceptions")
