# The browser build's targets: the game on the web backend as quorvel.js and
# quorvel.wasm, with its page and icon beside them at the top of the build
# folder, ready to be served as they are.
#
# A program for the page is quorvel.js in the folder given, with a copy of
# the page and the icon.
function(quorvel_page target dir)
  target_link_libraries(${target} PRIVATE quorvel_game bgi_web quorvel_warnings)
  target_link_options(${target} PRIVATE -sENVIRONMENT=web -sFILESYSTEM=0
                      "-sEXPORTED_RUNTIME_METHODS=['ccall']")
  set_target_properties(${target} PROPERTIES OUTPUT_NAME quorvel SUFFIX ".js"
                                             RUNTIME_OUTPUT_DIRECTORY ${dir})
  configure_file(graphics/web/index.html ${dir}/index.html COPYONLY)
  configure_file(packaging/quorvel.svg ${dir}/quorvel.svg COPYONLY)
endfunction()

add_executable(quorvel game/main.cpp)
quorvel_page(quorvel ${CMAKE_BINARY_DIR})

# The browser tests' reference: the same game on the headless kit, run by
# Node.js with the page's C library (tests/web/reference.cpp).
add_executable(quorvel_reference EXCLUDE_FROM_ALL tests/web/reference.cpp)
target_link_libraries(quorvel_reference PRIVATE quorvel_game bgi_headless bgi_testing
                                                quorvel_warnings)
target_link_options(quorvel_reference PRIVATE ${QUORVEL_NODE_TOOL_OPTIONS})

# The browser benchmarks' pace program on a page of its own
# (bench/web/pace.cpp, run by bench/web/web_bench.mjs).
add_executable(bench_web_pace EXCLUDE_FROM_ALL bench/web/pace.cpp)
target_link_libraries(bench_web_pace PRIVATE bgi_testing)
target_include_directories(bench_web_pace PRIVATE ${PROJECT_SOURCE_DIR}/tests)
quorvel_page(bench_web_pace ${CMAKE_BINARY_DIR}/bench-pace)
