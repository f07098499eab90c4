# The browser build's targets: the game on the web backend as quorvel.js and
# quorvel.wasm, with its page and icon beside them at the top of the build
# folder, ready to be served as they are.
add_executable(quorvel game/main.cpp)
target_link_libraries(quorvel PRIVATE quorvel_game bgi_web quorvel_warnings)
target_link_options(quorvel PRIVATE -sENVIRONMENT=web -sFILESYSTEM=0 -sNO_EXIT_RUNTIME=1
                    "-sEXPORTED_RUNTIME_METHODS=['ccall']")
set_target_properties(quorvel PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
configure_file(graphics/web/index.html ${CMAKE_BINARY_DIR}/index.html COPYONLY)
configure_file(packaging/quorvel.svg ${CMAKE_BINARY_DIR}/quorvel.svg COPYONLY)
