# The browser build's targets: the game on the web backend, as one page
# (index.html, the program inside it) with its touch controls, icons, web
# app manifest and service worker at the top of the build folder, ready to
# be served as they are.
find_program(QUORVEL_RSVG_CONVERT rsvg-convert REQUIRED NO_CMAKE_FIND_ROOT_PATH
             DOC "rsvg-convert (Debian package librsvg2-bin), renders the page's icons")

# A program for the page is linked as quorvel.js and quorvel.wasm into
# linked/TARGET/ and put into the page in the folder given
# (cmake/web_page.mjs), with the touch controls, the icons rendered from the
# SVG (192 and 512 pixels, and a maskable 512 with the art inside the safe
# circle on black) and the service worker, written after each link with the
# hash of the files it caches.
function(quorvel_page target dir)
  target_link_libraries(${target} PRIVATE quorvel_game bgi_web quorvel_warnings)
  target_link_options(${target} PRIVATE -sENVIRONMENT=web -sFILESYSTEM=0
                      "-sEXPORTED_RUNTIME_METHODS=['ccall']")
  set(linked ${CMAKE_BINARY_DIR}/linked/${target})
  set_target_properties(${target} PROPERTIES OUTPUT_NAME quorvel SUFFIX ".js"
                                             RUNTIME_OUTPUT_DIRECTORY ${linked})
  configure_file(packaging/quorvel.svg ${dir}/quorvel.svg COPYONLY)
  configure_file(graphics/web/touch.js ${dir}/touch.js COPYONLY)
  configure_file(graphics/web/manifest.webmanifest ${dir}/manifest.webmanifest COPYONLY)
  set(svg ${PROJECT_SOURCE_DIR}/packaging/quorvel.svg)
  set(rsvg ${QUORVEL_RSVG_CONVERT} -o)
  add_custom_command(
    OUTPUT ${dir}/icon-192.png ${dir}/icon-512.png ${dir}/icon-maskable.png
    COMMAND ${rsvg} ${dir}/icon-192.png -w 192 -h 192 ${svg}
    COMMAND ${rsvg} ${dir}/icon-512.png -w 512 -h 512 ${svg}
    COMMAND ${rsvg} ${dir}/icon-maskable.png -w 288 -h 288 --page-width 512 --page-height 512
            --left 112 --top 112 -b black ${svg}
    DEPENDS ${svg}
    COMMENT "Rendering the page's icons")
  add_custom_target(${target}_icons DEPENDS ${dir}/icon-192.png)
  add_dependencies(${target} ${target}_icons)
  # The touch controls and the manifest are copied at configure time: a
  # change to one of them, to the page's template or to the service worker's
  # links anew, which writes the page and the service worker with the new
  # hash.
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS
               ${PROJECT_SOURCE_DIR}/graphics/web/index.html
               ${PROJECT_SOURCE_DIR}/cmake/web_page.mjs ${dir}/touch.js ${dir}/manifest.webmanifest
               ${PROJECT_SOURCE_DIR}/graphics/web/sw.js.in
               ${PROJECT_SOURCE_DIR}/cmake/web_offline.cmake)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${QUORVEL_NODE} ${PROJECT_SOURCE_DIR}/cmake/web_page.mjs
            ${PROJECT_SOURCE_DIR}/graphics/web/index.html ${linked}/quorvel.js
            ${linked}/quorvel.wasm ${dir}/index.html
    COMMAND ${CMAKE_COMMAND} -DDIR=${dir} -DVERSION=${PROJECT_VERSION}
            -DTEMPLATE=${PROJECT_SOURCE_DIR}/graphics/web/sw.js.in
            -P ${PROJECT_SOURCE_DIR}/cmake/web_offline.cmake
    VERBATIM)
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
