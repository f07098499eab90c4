# Cross-building the game for 64-bit Windows with Debian's mingw-w64
# compilers: everything statically linked (the C++ runtime and winpthreads
# included), so the .exe stands alone and the build-time tools run under
# Wine without DLLs beside them; the PE linker's hardening on (address
# space layout randomisation at high entropy, no-execute data). Programs
# the build runs (fontgen) and the tests CTest runs go through
# cmake/wine-run.sh with a Wine prefix of this build's own.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(QUORVEL_MINGW x86_64-w64-mingw32)

# The posix threading flavour: its C++ library has std::thread and
# std::mutex, which the win32 flavour of Debian's compiler lacks.
find_program(CMAKE_CXX_COMPILER ${QUORVEL_MINGW}-g++-posix REQUIRED)
find_program(CMAKE_C_COMPILER ${QUORVEL_MINGW}-gcc-posix REQUIRED)
find_program(CMAKE_RC_COMPILER ${QUORVEL_MINGW}-windres REQUIRED)

set(CMAKE_FIND_ROOT_PATH /usr/${QUORVEL_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT
    "-static -Wl,--dynamicbase -Wl,--nxcompat -Wl,--high-entropy-va")

set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh
                                  ${CMAKE_BINARY_DIR}/wine-prefix)
