# Debian's hardening flags for release builds of the game: stack protector,
# fortified libc calls, read-only relocations, immediate binding and a
# position-independent executable. Taken from dpkg-buildflags when it is
# there (all hardening features on, its -g and -O2 left to the build type),
# else the same flags set here. They go to the INTERFACE target
# quorvel_hardening, which the game's program and each library of the
# project it links name among their own libraries; it makes them
# position-independent too. Debug builds, sanitized builds and the fuzz
# builds keep their own flags: fortify needs optimisation, and the
# sanitizers bring their own checks.
add_library(quorvel_hardening INTERFACE)
# The browser build has no ELF binary to harden; the Windows build takes
# the PE linker's own flags from its toolchain file.
if(EMSCRIPTEN OR WIN32)
  return()
endif()
option(QUORVEL_HARDENING "Build release builds of the game with Debian's hardening flags" ON)

set(QUORVEL_RELEASE_CONFIGS Release RelWithDebInfo MinSizeRel)
get_property(hardening_multi_config GLOBAL PROPERTY GENERATOR_IS_MULTI_CONFIG)
string(TOUPPER "${QUORVEL_RELEASE_CONFIGS}" hardening_upper_configs)
string(TOUPPER "${CMAKE_BUILD_TYPE}" hardening_build_type)
set(hardening_wanted OFF)
if(QUORVEL_HARDENING AND NOT QUORVEL_SANITIZE AND NOT QUORVEL_FUZZ
   AND (hardening_multi_config OR hardening_build_type IN_LIST hardening_upper_configs))
  set(hardening_wanted ON)
endif()

if(hardening_wanted)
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
  target_link_options(quorvel_hardening INTERFACE
                      "$<$<CONFIG:${hardening_configs}>:${hardening_link}>")
  set_target_properties(quorvel_hardening PROPERTIES INTERFACE_POSITION_INDEPENDENT_CODE ON)
  # -pie when linking an executable with POSITION_INDEPENDENT_CODE.
  include(CheckPIESupported)
  check_pie_supported(LANGUAGES CXX)

  string(JOIN " " hardening_shown ${hardening_compile} ${hardening_link})
  message(STATUS "Hardening (${hardening_source}): ${hardening_shown} -fPIE -pie")
endif()
