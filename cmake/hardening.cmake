# Debian's hardening flags for release builds of the game: stack protector,
# fortified libc calls, read-only relocations, immediate binding and a
# position-independent executable. Taken from dpkg-buildflags when it is
# there (all hardening features on, its -g and -O2 left to the build type),
# else the same flags set here. They go to the INTERFACE target
# quorvel_hardening, which the game's program and every library of the
# project it links take once all targets are defined. Debug builds and
# sanitized builds keep their own flags: fortify needs optimisation, and the
# sanitizers bring their own checks.
option(QUORVEL_HARDENING "Build release builds of the game with Debian's hardening flags" ON)

add_library(quorvel_hardening INTERFACE)

set(QUORVEL_RELEASE_CONFIGS Release RelWithDebInfo MinSizeRel)
get_property(hardening_multi_config GLOBAL PROPERTY GENERATOR_IS_MULTI_CONFIG)
string(TOUPPER "${QUORVEL_RELEASE_CONFIGS}" hardening_upper_configs)
string(TOUPPER "${CMAKE_BUILD_TYPE}" hardening_build_type)
# The browser build has no ELF binary to harden.
if(NOT QUORVEL_HARDENING OR QUORVEL_SANITIZE OR EMSCRIPTEN)
  return()
endif()
if(NOT hardening_multi_config AND NOT hardening_build_type IN_LIST hardening_upper_configs)
  return()
endif()

find_program(QUORVEL_DPKG_BUILDFLAGS dpkg-buildflags)
if(QUORVEL_DPKG_BUILDFLAGS)
  set(hardening_env DEB_BUILD_MAINT_OPTIONS=hardening=+all
      "DEB_CPPFLAGS_MAINT_STRIP=-g -O2" "DEB_CXXFLAGS_MAINT_STRIP=-g -O2")
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env ${hardening_env}
                            ${QUORVEL_DPKG_BUILDFLAGS} --get ${kind}
                    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                    OUTPUT_VARIABLE hardening_flags OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE hardening_failed)
    if(hardening_failed)
      message(FATAL_ERROR "dpkg-buildflags --get ${kind} failed")
    endif()
    separate_arguments(hardening_${kind} UNIX_COMMAND "${hardening_flags}")
  endforeach()
  set(hardening_compile ${hardening_CPPFLAGS} ${hardening_CXXFLAGS})
  set(hardening_link ${hardening_LDFLAGS})
  set(hardening_source dpkg-buildflags)
else()
  set(hardening_compile -D_FORTIFY_SOURCE=2 -fstack-protector-strong -Wformat
      -Werror=format-security)
  set(hardening_link -Wl,-z,relro -Wl,-z,now)
  set(hardening_source "built-in list")
endif()

string(REPLACE ";" "," hardening_configs "${QUORVEL_RELEASE_CONFIGS}")
target_compile_options(quorvel_hardening INTERFACE
                       "$<$<CONFIG:${hardening_configs}>:${hardening_compile}>")
target_link_options(quorvel_hardening INTERFACE "$<$<CONFIG:${hardening_configs}>:${hardening_link}>")
# -pie when linking an executable with POSITION_INDEPENDENT_CODE.
include(CheckPIESupported)
check_pie_supported(LANGUAGES CXX)

string(JOIN " " hardening_shown ${hardening_compile} ${hardening_link})
message(STATUS "Hardening (${hardening_source}): ${hardening_shown} -fPIE -pie")

# The program and the project's libraries it links, direct or not.
function(quorvel_harden program)
  set(seen "")
  set(todo ${program})
  while(todo)
    list(POP_FRONT todo target)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" target "${target}")
    if(NOT TARGET "${target}" OR target IN_LIST seen)
      continue()
    endif()
    get_target_property(imported ${target} IMPORTED)
    if(imported)
      continue()
    endif()
    list(APPEND seen ${target})
    get_target_property(type ${target} TYPE)
    set(links "")
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(links ${target} LINK_LIBRARIES)
      target_link_libraries(${target} PRIVATE quorvel_hardening)
      set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    endif()
    get_target_property(interface_links ${target} INTERFACE_LINK_LIBRARIES)
    foreach(link IN LISTS links interface_links)
      if(NOT link MATCHES "-NOTFOUND$" AND NOT link MATCHES "^::@")
        list(APPEND todo "${link}")
      endif()
    endforeach()
  endwhile()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL quorvel_harden quorvel)
