# Every C++ file of the source tree is as .clang-format wants it. The files
# are found by globbing, not by asking git, so this works in an unpacked
# source tarball too; build trees inside the source tree are left out.
#   cmake -DCLANG_FORMAT=<program> -DSOURCE_DIR=<dir> -DBINARY_DIR=<dir>
#         -P format_check.cmake
cmake_minimum_required(VERSION 3.25)

if(NOT CLANG_FORMAT)
  message(FATAL_ERROR "clang-format not found (scripts/install-deps.sh --test installs it)")
endif()

file(GLOB top RELATIVE ${SOURCE_DIR} LIST_DIRECTORIES true ${SOURCE_DIR}/*)
set(sources "")
foreach(entry IN LISTS top)
  set(path ${SOURCE_DIR}/${entry})
  # The names CPack leaves out of a source package, and build trees.
  if(entry MATCHES "^(build.*|out|\\.git)$" OR EXISTS ${path}/CMakeCache.txt)
    continue()
  endif()
  if(IS_DIRECTORY ${path})
    file(GLOB_RECURSE found ${path}/*.cpp ${path}/*.h ${path}/*.cc ${path}/*.hpp)
  else()
    set(found "")
    if(entry MATCHES "\\.(cpp|h|cc|hpp)$")
      set(found ${path})
    endif()
  endif()
  list(APPEND sources ${found})
endforeach()

# A build tree of another name inside the source tree is left out too.
if(NOT BINARY_DIR STREQUAL SOURCE_DIR)
  set(kept "")
  foreach(file IN LISTS sources)
    string(FIND "${file}" "${BINARY_DIR}/" at)
    if(NOT at EQUAL 0)
      list(APPEND kept ${file})
    endif()
  endforeach()
  set(sources ${kept})
endif()
list(LENGTH sources count)
if(count EQUAL 0)
  message(FATAL_ERROR "no C++ files found under ${SOURCE_DIR}")
endif()
list(SORT sources)
execute_process(COMMAND ${CLANG_FORMAT} --version OUTPUT_VARIABLE version
                OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${CLANG_FORMAT} --dry-run --Werror ${sources}
                WORKING_DIRECTORY ${SOURCE_DIR} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "files not formatted (${version}); clang-format -i each one named above")
endif()
message(STATUS "${count} C++ files formatted as .clang-format wants (${version})")
