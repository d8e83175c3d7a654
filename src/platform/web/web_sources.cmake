# WebAssembly builds (emcmake): the same libraries as the desktop's, with the
# rules that keep the desktop's bits (no fused operations: -ffp-contract=off
# above) and 128-bit SIMD for the loops that vectorise. There is no libpng for
# WebAssembly here: the PNG writer of this folder takes its place.
set(KD_WINDOW OFF)
add_compile_options(-msimd128 -mnontrapping-fptoint)
list(FILTER KD_platform_SOURCES EXCLUDE REGEX "/src/platform/(png_writer|loadable_module).cpp$")
list(APPEND KD_platform_SOURCES ${CMAKE_SOURCE_DIR}/src/platform/web/png_writer_stored.cpp
                                ${CMAKE_SOURCE_DIR}/src/platform/web/system_stubs.cpp)
# NAME=VALUE serves the desktop tools only, and needs from_chars for reals;
# snapshots (to_chars for reals) and the step on several threads serve
# kosmodyn-batch alone.
list(FILTER KD_engine_SOURCES EXCLUDE REGEX "/src/engine/(parameter_names|snapshot|step_threads)\\.cpp$")
# No debug information in what the browser loads.
set(CMAKE_CXX_FLAGS_RELEASE "-O2")
