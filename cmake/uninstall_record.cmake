# Run by `cmake --install` (not by the package): writes
# <prefix>/share/quorvel/uninstall, a shell script that removes exactly the
# files this install put under the prefix and then the directories it
# created, where they are left empty. Directories that were there before
# the install are never removed. Installing again over an earlier install
# keeps what the earlier script listed, so one script removes both.

# A word for the shell, quoted: 'it'\''s'.
function(quorvel_shell_quote out text)
  string(REPLACE "'" "'\\''" text "${text}")
  set(${out} "'${text}'" PARENT_SCOPE)
endfunction()

function(quorvel_shell_unquote out text)
  string(REGEX REPLACE "^'(.*)'$" "\\1" text "${text}")
  string(REPLACE "'\\''" "'" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Before anything is installed: which of the install's directories (given
# relative to the prefix; "." is the prefix itself) are not there yet, and
# what an earlier install's script lists.
function(quorvel_note_directories script dirs)
  get_filename_component(prefix "${CMAKE_INSTALL_PREFIX}" ABSOLUTE)
  set(created "")
  foreach(dir IN LISTS dirs)
    get_filename_component(path "${prefix}/${dir}" ABSOLUTE)
    if(NOT IS_DIRECTORY "$ENV{DESTDIR}${path}")
      list(APPEND created "${path}")
    endif()
  endforeach()
  set(earlier_files "")
  if(EXISTS "$ENV{DESTDIR}${prefix}/${script}")
    file(STRINGS "$ENV{DESTDIR}${prefix}/${script}" lines REGEX "^(remove_file|remove_dir) '")
    foreach(line IN LISTS lines)
      string(REGEX MATCH "^([a-z_]+) (.*)$" ignored "${line}")
      quorvel_shell_unquote(path "${CMAKE_MATCH_2}")
      if(CMAKE_MATCH_1 STREQUAL "remove_file")
        list(APPEND earlier_files "${path}")
      elseif(IS_DIRECTORY "$ENV{DESTDIR}${path}")
        list(APPEND created "${path}")
      endif()
    endforeach()
  endif()
  set(QUORVEL_CREATED_DIRS "${created}" PARENT_SCOPE)
  set(QUORVEL_EARLIER_FILES "${earlier_files}" PARENT_SCOPE)
endfunction()

# After everything else is installed: the script, listing the files of the
# install manifest so far, the earlier script's files and itself. It is
# written to `build_copy`; the caller installs it, so that the install
# manifest lists it too.
function(quorvel_write_uninstall build_copy script)
  get_filename_component(prefix "${CMAKE_INSTALL_PREFIX}" ABSOLUTE)
  string(LENGTH "$ENV{DESTDIR}" skip)
  set(files "")
  foreach(installed IN LISTS CMAKE_INSTALL_MANIFEST_FILES)
    string(SUBSTRING "${installed}" ${skip} -1 path)
    list(APPEND files "${path}")
  endforeach()
  list(APPEND files ${QUORVEL_EARLIER_FILES} "${prefix}/${script}")
  list(REMOVE_DUPLICATES files)

  # Deepest first, so a directory is emptied before its parent is tried.
  set(dirs ${QUORVEL_CREATED_DIRS})
  list(REMOVE_DUPLICATES dirs)
  set(by_depth "")
  foreach(dir IN LISTS dirs)
    string(REGEX REPLACE "[^/]" "" slashes "${dir}")
    string(LENGTH "${slashes}" depth)
    math(EXPR key "1000 - ${depth}")
    list(APPEND by_depth "${key}|${dir}")
  endforeach()
  list(SORT by_depth)

  quorvel_shell_quote(shown "${prefix}")
  string(CONCAT text
         "#!/bin/sh\n"
         "# Removes QUORVEL as `cmake --install` put it under ${shown}: its files,\n"
         "# then the directories that install created, where they are left empty.\n"
         "# Written by the install; run it with the rights the install had.\n"
         "status=0\n"
         "remove_file() {\n"
         "    if [ -e \"$1\" ] || [ -L \"$1\" ]; then rm -f -- \"$1\" || status=1; fi\n"
         "}\n"
         "remove_dir() {\n"
         "    if [ -d \"$1\" ]; then rmdir -- \"$1\" 2>/dev/null || true; fi\n"
         "}\n")
  foreach(path IN LISTS files)
    quorvel_shell_quote(quoted "${path}")
    string(APPEND text "remove_file ${quoted}\n")
  endforeach()
  foreach(entry IN LISTS by_depth)
    string(REGEX REPLACE "^[0-9]+\\|" "" dir "${entry}")
    quorvel_shell_quote(quoted "${dir}")
    string(APPEND text "remove_dir ${quoted}\n")
  endforeach()
  string(APPEND text "exit $status\n")
  file(WRITE "${build_copy}" "${text}")
endfunction()
