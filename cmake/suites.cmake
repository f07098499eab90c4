# The optional suites: the tests, the benchmarks and the browser tests. Each
# has an option that is AUTO, ON or OFF. AUTO builds the suite when what it
# needs is installed and otherwise leaves it out with one status line that
# names the missing Debian packages; ON fails with that line instead; OFF
# leaves the suite out without looking.
#
#   quorvel_suite(<option> <what> [PACKAGE <cmake name> <debian package>]...
#                 [PROGRAM <cache variable> <program> <debian package>]...
#                 [FILE <path> <debian package>]...)
#
# sets <option>_ENABLED. A PROGRAM's cache variable may name the program's
# path; one that names no file counts as missing. A FILE is one the suite
# builds from (a source tree's CMakeLists.txt).
#
# The script that installs what the suites need on this platform.
if(WIN32)
  set(QUORVEL_SUITE_INSTALLER "scripts/install-deps.sh --windows")
else()
  set(QUORVEL_SUITE_INSTALLER "scripts/install-deps.sh --test")
endif()
function(quorvel_suite option what)
  set(value "${${option}}")
  if(NOT value MATCHES "^(AUTO|ON|OFF)$")
    message(FATAL_ERROR "${option} is '${value}': give AUTO, ON or OFF")
  endif()
  if(value STREQUAL "OFF")
    set(${option}_ENABLED OFF PARENT_SCOPE)
    return()
  endif()
  set(missing "")
  set(args ${ARGN})
  while(args)
    list(POP_FRONT args kind)
    if(kind STREQUAL "PACKAGE")
      list(POP_FRONT args package debian)
      find_package(${package} QUIET)
      if(NOT ${package}_FOUND)
        list(APPEND missing ${debian})
      endif()
    elseif(kind STREQUAL "PROGRAM")
      list(POP_FRONT args variable program debian)
      find_program(${variable} ${program})
      if(NOT EXISTS "${${variable}}")
        list(APPEND missing ${debian})
      endif()
    elseif(kind STREQUAL "FILE")
      list(POP_FRONT args path debian)
      if(NOT EXISTS "${path}")
        list(APPEND missing ${debian})
      endif()
    else()
      message(FATAL_ERROR "quorvel_suite: '${kind}' is neither PACKAGE, PROGRAM nor FILE")
    endif()
  endwhile()
  if(NOT missing)
    set(${option}_ENABLED ON PARENT_SCOPE)
    return()
  endif()
  list(LENGTH missing count)
  list(JOIN missing ", " names)
  if(count EQUAL 1)
    set(line "${option}=${value}: ${what} need the package ${names} "
             "(${QUORVEL_SUITE_INSTALLER} installs it)")
  else()
    set(line "${option}=${value}: ${what} need the packages ${names} "
             "(${QUORVEL_SUITE_INSTALLER} installs them)")
  endif()
  string(JOIN "" line ${line})
  if(value STREQUAL "ON")
    message(FATAL_ERROR "${line}")
  endif()
  message(STATUS "${line}; left out")
  set(${option}_ENABLED OFF PARENT_SCOPE)
endfunction()
