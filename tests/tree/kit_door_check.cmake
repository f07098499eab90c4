# The door between the game and the kit, checked with the real include
# paths of the game's targets: every kit header but graphics/graphics.h must
# be out of a game file's reach, and the same probe must build without it.
# Each kit header also builds on the kit's own include path, so a failure
# can only mean the header was not found.
#   cmake -DCXX=<compiler> -DKIT_DIR=<source>/graphics -DPROBE=door_probe.cpp
#         -DKIT_INCLUDES=<dirs> -DGAME_TARGETS=<a>|<b> -DGAME_INCLUDES_<a>=<dirs> ...
#         -P kit_door_check.cmake
# with every list of directories joined by "|".
cmake_minimum_required(VERSION 3.25)

function(include_flags out joined)
  string(REPLACE "|" ";" dirs "${joined}")
  set(flags "")
  foreach(dir IN LISTS dirs)
    list(APPEND flags "-I${dir}")
  endforeach()
  set(${out} "${flags}" PARENT_SCOPE)
endfunction()

# Compiles the probe; rc and the compiler's messages come back.
function(compile_probe rc_out messages_out include_joined)
  include_flags(flags "${include_joined}")
  execute_process(COMMAND ${CXX} -std=c++20 -fsyntax-only ${flags} ${ARGN} ${PROBE}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(${rc_out} "${rc}" PARENT_SCOPE)
  set(${messages_out} "${out}${err}" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE kit_headers RELATIVE ${KIT_DIR} ${KIT_DIR}/*.h)
list(REMOVE_ITEM kit_headers graphics.h)
list(LENGTH kit_headers count)
if(count EQUAL 0)
  message(FATAL_ERROR "no kit headers found in ${KIT_DIR}")
endif()

set(failures 0)
foreach(header IN LISTS kit_headers)
  compile_probe(rc messages "${KIT_INCLUDES}" "-DKIT_INTERNAL=\"graphics/${header}\"")
  if(NOT rc EQUAL 0)
    message(SEND_ERROR "graphics/${header} does not build on the kit's include path:\n${messages}")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()

string(REPLACE "|" ";" targets "${GAME_TARGETS}")
foreach(target IN LISTS targets)
  set(game_includes "${GAME_INCLUDES_${target}}")
  if(game_includes STREQUAL "")
    message(FATAL_ERROR "no include directories given for ${target}")
  endif()
  compile_probe(rc messages "${game_includes}")
  if(NOT rc EQUAL 0)
    message(SEND_ERROR "${target}: the probe with graphics/graphics.h alone does not build:\n"
                       "${messages}")
    math(EXPR failures "${failures} + 1")
  endif()
  foreach(header IN LISTS kit_headers)
    compile_probe(rc messages "${game_includes}" "-DKIT_INTERNAL=\"graphics/${header}\"")
    string(REPLACE "." "\\." pattern "graphics/${header}")
    string(REGEX MATCH "${pattern}'? ?(: No such file|file not found)" missing "${messages}")
    if(rc EQUAL 0)
      message(SEND_ERROR "${target}: a game file reaches graphics/${header}")
      math(EXPR failures "${failures} + 1")
    elseif(NOT missing)
      message(SEND_ERROR "${target}: the probe with graphics/${header} failed for another "
                         "reason:\n${messages}")
      math(EXPR failures "${failures} + 1")
    else()
      message(STATUS "${target}: graphics/${header} is out of reach")
    endif()
  endforeach()
endforeach()
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} door checks failed")
endif()
list(LENGTH targets target_count)
message(STATUS "the door holds: ${count} kit headers out of reach of ${target_count} game targets")
