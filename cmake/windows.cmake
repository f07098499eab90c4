# The Windows build's benchmarks under Wine (bench/windows/windows_bench.sh
# builds them): the delay's lateness against a bare waitable timer, and the
# bare window program that the start to the title is set beside.
add_executable(windows_delay_bench EXCLUDE_FROM_ALL
               ${PROJECT_SOURCE_DIR}/bench/windows/delay_excess.cpp)
target_link_libraries(windows_delay_bench PRIVATE bgi_win32 bgi_inside quorvel_warnings)
add_executable(windows_title_floor WIN32 EXCLUDE_FROM_ALL
               ${PROJECT_SOURCE_DIR}/bench/windows/title_floor.cpp)
target_link_libraries(windows_title_floor PRIVATE user32 gdi32 quorvel_warnings)
