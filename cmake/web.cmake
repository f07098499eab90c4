# The browser build's programs beside the game's page: the browser tests'
# reference run, the check of its C library's rand, the kit's probe and the
# pace benchmark's page.

# The browser tests' reference: the same game on the headless kit, run by
# Node.js with the page's C library (tests/web/reference.cpp).
add_executable(quorvel_reference EXCLUDE_FROM_ALL tests/web/reference.cpp)
target_link_libraries(quorvel_reference PRIVATE quorvel_game bgi_headless bgi_testing
                                                quorvel_warnings)
target_link_options(quorvel_reference PRIVATE ${QUORVEL_NODE_TOOL_OPTIONS})

# The page's C library's rand held against the kit's emulation of it, and
# wasm-ld's wrap (tests/web/rand_check.cpp), run by Node.js.
add_executable(quorvel_rand_check EXCLUDE_FROM_ALL tests/web/rand_check.cpp)
target_link_libraries(quorvel_rand_check PRIVATE quorvel_game bgi_testing quorvel_warnings)
target_include_directories(quorvel_rand_check PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_link_options(quorvel_rand_check PRIVATE ${QUORVEL_NODE_TOOL_OPTIONS})

# The browser benchmarks' pace program on a page of its own
# (bench/web/pace.cpp, run by bench/web/web_bench.mjs).
add_executable(bench_web_pace EXCLUDE_FROM_ALL bench/web/pace.cpp)
target_link_libraries(bench_web_pace PRIVATE quorvel_game bgi_testing)
target_include_directories(bench_web_pace PRIVATE ${PROJECT_SOURCE_DIR}/tests)
quorvel_page(bench_web_pace ${CMAKE_BINARY_DIR}/bench-pace)

# The kit's probe on a page of its own (tests/conformance/probe.h), which
# the browser tests' driver of the conformance table opens
# (tests/web/conformance_test.mjs).
add_executable(kit_probe EXCLUDE_FROM_ALL tests/conformance/probe_main.cpp
                                          tests/conformance/probe.cpp
                                          tests/conformance/probe_picture.cpp)
target_link_libraries(kit_probe PRIVATE bgi_testing)
quorvel_page(kit_probe ${CMAKE_BINARY_DIR}/probe)
