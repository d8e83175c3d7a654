# The tests of the normal build, each with a label (ctest -L): unit, e2e,
# web, window, install, cluster, layers, fuzz. `make check` runs unit and e2e.
find_package(GTest REQUIRED)
include(GoogleTest)

# What every GoogleTest program shares: warnings, the folders and programs
# its tests reach, the whole program to link against. One set of flags for
# all, so that all reuse one precompiled GoogleTest header.
add_library(kd_test_settings INTERFACE)
target_compile_options(kd_test_settings INTERFACE ${KD_WARNINGS})
target_include_directories(kd_test_settings INTERFACE ${CMAKE_SOURCE_DIR}/tests/e2e ${CMAKE_SOURCE_DIR}/tests/batch)
target_compile_definitions(kd_test_settings INTERFACE KD_SOURCE_DIR="${CMAKE_SOURCE_DIR}" KD_RUN_DIR="${KD_RUN_DIR}"
  KD_BATCH="$<TARGET_FILE:kosmodyn-batch>" KD_SIM_RECORD="$<TARGET_FILE:sim-record>")
target_link_libraries(kd_test_settings INTERFACE kosmodyn_batch kosmodyn_core GTest::gtest GTest::gtest_main)
# GCC 12 takes the standard library's string code from a precompiled header
# as if it were the test's own, and then reports its known false positives
# of the memcpy in std::string's operator+ there (system headers are spared
# them otherwise).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(kd_test_settings INTERFACE -Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread)
endif()

# The harnesses, compiled once: the batch harness (files and runs of
# kosmodyn-batch) also makes the precompiled header; the e2e harness runs the
# menus' program headless.
# The fitting's tests and benchmark share a synthetic pair of galaxies.
add_library(kd_batch_harness STATIC ${CMAKE_SOURCE_DIR}/tests/batch/batch_harness.cpp
                                    ${CMAKE_SOURCE_DIR}/tests/batch/synthetic_pair.cpp)
target_link_libraries(kd_batch_harness PUBLIC kd_test_settings)
target_precompile_headers(kd_batch_harness PRIVATE ${CMAKE_SOURCE_DIR}/tests/test_pch.h)
if(KD_WINDOW)
  add_library(kd_e2e_harness STATIC ${CMAKE_SOURCE_DIR}/tests/e2e/harness.cpp)
  target_link_libraries(kd_e2e_harness PUBLIC kd_test_settings)
  target_precompile_headers(kd_e2e_harness REUSE_FROM kd_batch_harness)
endif()

# The layer a test file belongs to: the highest whose headers it includes.
function(kd_test_layer source out)
  file(STRINGS ${source} includes REGEX "^#include \"[a-z]+/")
  foreach(layer batch app ui engine platform raster)
    if(includes MATCHES "#include \"${layer}/")
      set(${out} ${layer} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} app PARENT_SCOPE)
endfunction()

# What `make check` builds: the test programs and what they run, without
# the fuzz targets and benchmarks.
add_custom_target(kd_check_programs)

# A test program of many files; each of its tests is a ctest of its own,
# named PREFIX.Suite.Test, so that they run side by side and alone. The
# tests are listed when ctest runs, so that a second listing (the web
# builds' mirror) needs no new link.
function(kd_test_program name prefix label)
  add_executable(${name} ${ARGN})
  add_dependencies(kd_check_programs ${name})
  target_link_libraries(${name} PRIVATE kd_test_settings)
  target_precompile_headers(${name} REUSE_FROM kd_batch_harness)
  add_dependencies(${name} kosmodyn-batch sim-record kosmodyn_run_data)
  gtest_discover_tests(${name} TEST_PREFIX "${prefix}." DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS ${label} ENVIRONMENT "KOSMODYN_PLATFORM=headless")
endfunction()

# Unit tests: one program per layer. Of the companion program's tests, the
# runs of its executable (program, menus) are end-to-end tests.
file(GLOB KD_UNIT_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/unit/*_test.cpp ${CMAKE_SOURCE_DIR}/tests/batch/*_test.cpp)
set(KD_BATCH_E2E_TESTS ${KD_UNIT_TESTS})
list(FILTER KD_BATCH_E2E_TESTS INCLUDE REGEX "/tests/batch/[^/]*(program|menus)[^/]*$")
list(FILTER KD_UNIT_TESTS EXCLUDE REGEX "/tests/batch/[^/]*(program|menus)[^/]*$")
set(KD_UNIT_LAYERS)
foreach(test_source ${KD_UNIT_TESTS})
  kd_test_layer(${test_source} layer)
  list(APPEND KD_UNIT_SOURCES_${layer} ${test_source})
  list(APPEND KD_UNIT_LAYERS ${layer})
endforeach()
list(REMOVE_DUPLICATES KD_UNIT_LAYERS)
# The companion's tests link the film and fit code in, for the tests of its parts
# (the program's own runs load it as the module).
function(kd_link_batch_harness name)
  target_link_libraries(${name} PRIVATE kd_batch_harness kosmodyn_film_code kosmodyn_fit_code)
  set_target_properties(${name} PROPERTIES ENABLE_EXPORTS ON)
endfunction()
foreach(layer ${KD_UNIT_LAYERS})
  kd_test_program(unit_${layer} unit unit ${KD_UNIT_SOURCES_${layer}})
  if(layer STREQUAL "batch")
    kd_link_batch_harness(unit_batch)
  endif()
endforeach()

# The companion program's runs of its executable, and beside the menus'
# where both should make the same pictures.
if(NOT KD_WINDOW)
  list(FILTER KD_BATCH_E2E_TESTS EXCLUDE REGEX "menus")
endif()
kd_test_program(e2e_batch e2e e2e ${KD_BATCH_E2E_TESTS})
kd_link_batch_harness(e2e_batch)
if(KD_WINDOW)
  target_link_libraries(e2e_batch PRIVATE kd_e2e_harness)
  add_dependencies(e2e_batch kosmodyn)
endif()

if(KD_WINDOW)
  # End-to-end tests drive the real executables headless through scripts.
  file(GLOB KD_E2E_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/e2e/*_test.cpp)
  kd_test_program(e2e_menus e2e e2e ${KD_E2E_TESTS})
  target_link_libraries(e2e_menus PRIVATE kd_e2e_harness)
  add_dependencies(e2e_menus kosmodyn)

  # The WebAssembly builds of `make web` (in web/ and web-node/ here): the
  # menus' end-to-end tests again with the Node.js program repeating every
  # run, and each test file of tests/web (the page in headless Chromium).
  option(KD_WEB_TESTS "Test the builds of make web" OFF)
  if(KD_WEB_TESTS AND NOT KD_SANITIZE)
    find_program(NODE node REQUIRED)
    # One variable only: a list in PROPERTIES loses all but its first item
    # (the harness sets KOSMODYN_PLATFORM itself).
    gtest_discover_tests(e2e_menus TEST_PREFIX "web.node." DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
      PROPERTIES LABELS web TIMEOUT 600 ENVIRONMENT "KD_E2E_MIRROR=${CMAKE_BINARY_DIR}/web-node/kosmodyn.js")
    set(KD_WEB_TEST_ENV "KD_WEB=${CMAKE_BINARY_DIR}/web" "KD_WEB_NODE=${CMAKE_BINARY_DIR}/web-node/kosmodyn.js"
        "KD_DESKTOP=${KD_RUN_DIR}/kosmodyn" "KD_BATCH=${KD_RUN_DIR}/kosmodyn-batch")
    file(GLOB KD_WEB_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/web/*.test.js)
    foreach(web_script ${KD_WEB_TESTS})
      get_filename_component(web_test ${web_script} NAME)
      string(REGEX REPLACE "[.]test[.]js$" "" web_test ${web_test})
      add_test(NAME web.${web_test} COMMAND ${NODE} --test ${web_script})
      set_tests_properties(web.${web_test} PROPERTIES ENVIRONMENT "${KD_WEB_TEST_ENV}" TIMEOUT 600 LABELS web COST 50)
    endforeach()
  endif()

  # The real window, each test under an X server of its own, when the
  # machine has Xvfb; a screen large enough for a 1280x960 window, the
  # picture scaled 2x. They run side by side with the rest: the pace test
  # keeps to its 1% also beside two busy loops on its two cores.
  find_program(XVFB Xvfb)
  find_program(XDOTOOL xdotool)
  find_program(IMPORT import)
  if(XVFB AND XDOTOOL AND IMPORT AND NOT KD_SANITIZE)
    file(GLOB KD_WINDOW_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/window/*_test.sh)
    foreach(test_script ${KD_WINDOW_TESTS})
      get_filename_component(test_name ${test_script} NAME_WE)
      add_test(NAME window.${test_name}
        COMMAND bash ${CMAKE_SOURCE_DIR}/tests/window/own_display.sh 1600x1200x24
                bash ${test_script} ${KD_RUN_DIR} ${CMAKE_BINARY_DIR})
      # The longest tests: ctest starts them first.
      set_tests_properties(window.${test_name} PROPERTIES TIMEOUT 300 LABELS window COST 100)
    endforeach()
  endif()

  # make install and make run: the user's folder and the files kept in it.
  add_test(NAME install.check COMMAND bash ${CMAKE_SOURCE_DIR}/tests/install/install_test.sh ${CMAKE_SOURCE_DIR} ${KD_RUN_DIR})
  set_tests_properties(install.check PROPERTIES LABELS install)
endif()

# A survey through a real Slurm cluster of one node, this machine (skipped
# where Slurm and munge are not installed).
add_test(NAME cluster.slurm_survey COMMAND bash ${CMAKE_SOURCE_DIR}/tests/cluster/slurm_survey_test.sh ${KD_RUN_DIR})
set_tests_properties(cluster.slurm_survey PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 200 LABELS cluster)

# The reference tool on a tiny case (its full run is in make bench): Debian's
# Python with NumPy and SciPy.
if(EXISTS /usr/bin/python3)
  add_test(NAME tools.physics_reference
    COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/tools/physics_reference.py $<TARGET_FILE:kosmodyn-batch> --smoke --jobs 2)
  set_tests_properties(tools.physics_reference PROPERTIES LABELS tools)
endif()

# The layers: include folders, the engine's lack of state, the program's few globals.
add_test(NAME layers.check
  COMMAND bash ${CMAKE_SOURCE_DIR}/tests/layers/layers_test.sh ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR} ${CMAKE_CXX_COMPILER})
set_tests_properties(layers.check PROPERTIES LABELS layers)
