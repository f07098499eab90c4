# The Windows build, cross-compiled with cmake/mingw-w64.cmake: the game as
# a GUI program on the Win32 backend, the unit tests run under Wine by
# CTest, the tests of the real program under Wine on a private X server,
# and a zip and a 64-bit NSIS installer made by CPack. Included by the
# top-level CMakeLists.txt in place of the Linux programs.
add_executable(quorvel WIN32 game/main.cpp)
target_link_libraries(quorvel PRIVATE quorvel_game bgi_window bgi_window_options quorvel_warnings)
include(${CMAKE_CURRENT_LIST_DIR}/windows_packaging.cmake)

# The benchmarks under Wine (bench/windows/windows_bench.sh builds them):
# the delay's lateness against a bare waitable timer, and the bare window
# program that the start to the title is set beside.
add_executable(windows_delay_bench EXCLUDE_FROM_ALL
               ${PROJECT_SOURCE_DIR}/bench/windows/delay_excess.cpp)
target_link_libraries(windows_delay_bench PRIVATE bgi_window bgi_inside quorvel_warnings)
add_executable(windows_title_floor WIN32 EXCLUDE_FROM_ALL
               ${PROJECT_SOURCE_DIR}/bench/windows/title_floor.cpp)
target_link_libraries(windows_title_floor PRIVATE user32 gdi32 quorvel_warnings)

# The unit tests on the headless kit, with GoogleTest built from Debian's
# own source tree (package googletest), as Debian has no GoogleTest for
# mingw-w64. They are those of tests/CMakeLists.txt less the tests of the
# PNG writer and of the SDL window's helpers: Debian has no libpng for
# mingw-w64 either, so a failing test's snapshot is a binary PPM here
# (tests/windows/canvas_ppm.cpp), which its own test checks.
set(QUORVEL_TESTS AUTO CACHE STRING "Build the tests: AUTO, ON or OFF")
set(QUORVEL_GOOGLETEST_SOURCE /usr/src/googletest
    CACHE PATH "GoogleTest's source tree (Debian package googletest)")
set(windows_tests OFF)
if(QUORVEL_TESTS AND EXISTS ${QUORVEL_GOOGLETEST_SOURCE}/CMakeLists.txt)
  set(windows_tests ON)
elseif(QUORVEL_TESTS STREQUAL "ON")
  message(FATAL_ERROR "No GoogleTest source in ${QUORVEL_GOOGLETEST_SOURCE}: "
                      "run scripts/install-deps.sh --windows")
endif()

if(windows_tests)
  enable_testing()
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${QUORVEL_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  include(GoogleTest)

  add_library(canvas_png STATIC tests/windows/canvas_ppm.cpp tests/support/canvas_picture.cpp)
  target_include_directories(canvas_png PUBLIC ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(canvas_png PRIVATE bgi_common bgi_testing quorvel_warnings)
  add_executable(unit_tests
                 tests/unit/game_autosteer_test.cpp
                 tests/unit/game_cell_rule_test.cpp
                 tests/unit/game_keys_test.cpp
                 tests/unit/game_program_test.cpp
                 tests/unit/game_setup_test.cpp
                 tests/unit/game_trail_test.cpp
                 tests/unit/game_turn_test.cpp
                 tests/unit/kit_deadline_test.cpp
                 tests/unit/kit_font_test.cpp
                 tests/unit/kit_headless_test.cpp
                 tests/unit/kit_key_codes_test.cpp
                 tests/unit/kit_keys_test.cpp
                 tests/unit/kit_options_test.cpp
                 tests/unit/kit_raster_test.cpp
                 tests/unit/kit_scale_test.cpp
                 tests/unit/kit_text_test.cpp
                 tests/unit/kit_typed_text_test.cpp
                 tests/unit/level_layout_test.cpp
                 tests/unit/level_spawn_test.cpp
                 tests/unit/meter_test.cpp
                 tests/unit/playfield_cells_test.cpp
                 tests/unit/screens_test.cpp
                 tests/unit/status_lines_test.cpp
                 tests/unit/status_whole_games_test.cpp
                 tests/windows/canvas_ppm_test.cpp)
  target_include_directories(unit_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(unit_tests PRIVATE quorvel_game bgi_headless bgi_testing canvas_png
                                           bgi_window_support
                                           GTest::gtest GTest::gtest_main quorvel_warnings)
  # GCC 12 warns of an overlap inside std::string's operator+ at -O2 that
  # cannot happen (its bug 105329); the Linux tests build at -O0.
  target_compile_options(unit_tests PRIVATE -Wno-restrict)
  gtest_discover_tests(unit_tests DISCOVERY_TIMEOUT 120
                       PROPERTIES ENVIRONMENT "QUORVEL_SNAPSHOT_DIR=${CMAKE_BINARY_DIR}/snapshots")

  add_subdirectory(tests/windows)
endif()
