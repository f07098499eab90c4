# The conformance table (rows.txt) for the build: its path, and the names
# of the rows that name a backend, for the drivers that CMake makes a test
# of each row for. A change to the table configures again.
set(QUORVEL_CONFORMANCE_ROWS ${CMAKE_CURRENT_LIST_DIR}/rows.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${QUORVEL_CONFORMANCE_ROWS})

# Sets `out` to the names of the rows that name `backend`, in the table's
# order.
function(quorvel_conformance_rows backend out)
  file(STRINGS ${QUORVEL_CONFORMANCE_ROWS} lines REGEX "^[a-z]")
  set(names "")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "^([a-z0-9_]+) +([a-z0-9,]+)")
      message(FATAL_ERROR "${QUORVEL_CONFORMANCE_ROWS}: a row without backends: ${line}")
    endif()
    set(name ${CMAKE_MATCH_1})
    string(REPLACE "," ";" backends ${CMAKE_MATCH_2})
    if(backend IN_LIST backends)
      list(APPEND names ${name})
    endif()
  endforeach()
  set(${out} ${names} PARENT_SCOPE)
endfunction()
