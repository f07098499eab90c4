# The backends the program can be built on. Each is a folder of graphics/
# (its own CMakeLists.txt makes the target bgi_<name> and the function
# quorvel_backend_program) and one row here: its name, the condition on the
# toolchain under which it builds, and what it is. QUORVEL_BACKEND names the
# one a build uses; by default the first row whose condition holds.
set(QUORVEL_BACKEND_ROWS
    "sdl|NOT WIN32 AND NOT EMSCRIPTEN|the SDL2 window on Linux"
    "win32|WIN32|the Win32 window, built with mingw-w64 (the preset windows)"
    "web|EMSCRIPTEN|the web page, built with Emscripten (the preset web)")

set(backend_names "")
set(backend_default "")
foreach(row IN LISTS QUORVEL_BACKEND_ROWS)
  string(REPLACE "|" ";" row "${row}")
  list(GET row 0 name)
  list(GET row 1 condition)
  list(GET row 2 what)
  list(APPEND backend_names ${name})
  cmake_language(EVAL CODE "if(${condition})\n set(builds ON)\nelse()\n set(builds OFF)\nendif()")
  set(backend_builds_${name} ${builds})
  set(backend_what_${name} "${what}")
  if(builds AND backend_default STREQUAL "")
    set(backend_default ${name})
  endif()
endforeach()

set(QUORVEL_BACKEND "${backend_default}" CACHE STRING "The program's backend: a folder of graphics/")
set_property(CACHE QUORVEL_BACKEND PROPERTY STRINGS ${backend_names})
if(NOT QUORVEL_BACKEND IN_LIST backend_names)
  list(JOIN backend_names ", " names)
  message(FATAL_ERROR "QUORVEL_BACKEND is '${QUORVEL_BACKEND}': give one of ${names}")
endif()
if(NOT backend_builds_${QUORVEL_BACKEND})
  message(FATAL_ERROR "QUORVEL_BACKEND=${QUORVEL_BACKEND} cannot be built with this toolchain: "
                      "it is ${backend_what_${QUORVEL_BACKEND}}")
endif()
