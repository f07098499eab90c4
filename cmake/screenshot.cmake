# The README's picture: `cmake --build <build> --target screenshot` renders
# a game in play on the headless kit into docs/screenshot.png.
add_executable(screenshot_render EXCLUDE_FROM_ALL ${PROJECT_SOURCE_DIR}/packaging/screenshot.cpp)
target_link_libraries(screenshot_render PRIVATE quorvel_game bgi_headless bgi_testing canvas_png
                                                quorvel_warnings quorvel_sanitizers)
# The serpent's keys come from the tests' pilot.
target_include_directories(screenshot_render PRIVATE ${PROJECT_SOURCE_DIR}/tests)
add_custom_target(screenshot
                  COMMAND screenshot_render ${PROJECT_SOURCE_DIR}/docs/screenshot.png
                  COMMENT "Rendering docs/screenshot.png"
                  VERBATIM)
