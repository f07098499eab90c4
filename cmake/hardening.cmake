# Debian's hardening flags for release builds of the game: stack protector,
# fortified libc calls, read-only relocations, immediate binding and a
# position-independent executable. Taken from dpkg-buildflags when it is
# there (all hardening features on, its -g and -O2 left to the build type),
# else the same flags set here. Debug builds and sanitized builds keep
# their own flags: fortify needs optimisation, and the sanitizers bring
# their own checks.
option(QUORVEL_HARDENING "Build release builds with Debian's hardening flags" ON)

set(QUORVEL_RELEASE_CONFIGS Release RelWithDebInfo MinSizeRel)
get_property(QUORVEL_MULTI_CONFIG GLOBAL PROPERTY GENERATOR_IS_MULTI_CONFIG)
if(NOT QUORVEL_HARDENING OR QUORVEL_SANITIZE)
  return()
endif()
string(TOUPPER "${QUORVEL_RELEASE_CONFIGS}" hardening_upper_configs)
string(TOUPPER "${CMAKE_BUILD_TYPE}" hardening_build_type)
if(NOT QUORVEL_MULTI_CONFIG AND NOT hardening_build_type IN_LIST hardening_upper_configs)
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
                    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "dpkg-buildflags --get ${kind} failed")
    endif()
    separate_arguments(hardening_${kind} UNIX_COMMAND "${flags}")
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
add_compile_options("$<$<CONFIG:${hardening_configs}>:${hardening_compile}>")
add_link_options("$<$<CONFIG:${hardening_configs}>:${hardening_link}>")

# PIE for every executable: -fPIE when compiling, -pie when linking.
include(CheckPIESupported)
check_pie_supported(LANGUAGES CXX)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

string(JOIN " " hardening_shown ${hardening_compile} ${hardening_link})
message(STATUS "Hardening (${hardening_source}): ${hardening_shown} -pie")
