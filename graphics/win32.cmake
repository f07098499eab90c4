# The kit's window on Windows (cmake/mingw-w64.cmake): the Win32 backend,
# its icon and its manifest, and the program's options. Included by graphics/CMakeLists.txt.
enable_language(RC)

find_program(QUORVEL_RSVG_CONVERT rsvg-convert
             DOC "SVG renderer for the window icon (Debian package librsvg2-bin)")
find_program(QUORVEL_ICOTOOL icotool DOC "Windows icon maker (Debian package icoutils)")
if(NOT QUORVEL_RSVG_CONVERT OR NOT QUORVEL_ICOTOOL)
  message(FATAL_ERROR "rsvg-convert or icotool not found: run scripts/install-deps.sh --windows")
endif()

# The icon: the art rendered at the sizes Windows asks for, packed into one
# .ico by icotool (the 256-pixel image as PNG, the smaller ones as bitmaps).
set(ICON_SVG ${PROJECT_SOURCE_DIR}/packaging/quorvel.svg)
set(win32_dir ${CMAKE_CURRENT_BINARY_DIR}/win32)
set(KIT_WIN32_ICO ${win32_dir}/window.ico)
set(win32_icon_sizes 16 20 24 32 40 48 64 256)
set(win32_icon_pngs "")
set(win32_icon_commands "")
foreach(size IN LISTS win32_icon_sizes)
  set(png ${win32_dir}/icon${size}.png)
  list(APPEND win32_icon_commands COMMAND ${QUORVEL_RSVG_CONVERT} -w ${size} -h ${size} -o ${png}
       ${ICON_SVG})
  if(size EQUAL 256)
    list(APPEND win32_icon_pngs --raw=${png})
  else()
    list(APPEND win32_icon_pngs ${png})
  endif()
endforeach()
add_custom_command(
  OUTPUT ${KIT_WIN32_ICO}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${win32_dir}
  ${win32_icon_commands}
  COMMAND ${QUORVEL_ICOTOOL} -c -o ${KIT_WIN32_ICO} ${win32_icon_pngs}
  DEPENDS ${ICON_SVG}
  COMMENT "Rendering the window icon"
  VERBATIM)
set(KIT_WIN32_MANIFEST ${CMAKE_CURRENT_SOURCE_DIR}/win32.manifest)
configure_file(win32.rc.in ${win32_dir}/window.rc @ONLY)
set_source_files_properties(${win32_dir}/window.rc PROPERTIES OBJECT_DEPENDS
                            "${KIT_WIN32_ICO};${KIT_WIN32_MANIFEST}")

# The option table and the messages of a program without a console, apart
# so that the unit tests reach the table.
add_library(bgi_window_support STATIC options.cpp message_win32.cpp)
target_link_libraries(bgi_window_support PUBLIC user32 PRIVATE bgi_api bgi_inside quorvel_warnings)

# The backend, linked whole into the program like the SDL one.
add_library(bgi_window OBJECT window_win32.cpp ${win32_dir}/window.rc)
target_link_libraries(bgi_window PUBLIC bgi_api bgi_common user32 gdi32
                      PRIVATE bgi_inside bgi_window_support quorvel_warnings)

# The window program's options, read before main; linked into the programs
# that take them, not into those that read their own arguments.
add_library(bgi_window_options OBJECT window_options_win32.cpp)
target_link_libraries(bgi_window_options PRIVATE bgi_api bgi_inside bgi_window_support quorvel_warnings)
target_compile_definitions(bgi_window_options PRIVATE QUORVEL_VERSION="${PROJECT_VERSION}")
