# Include directories built of symbolic links in the build tree, so that a
# target sees exactly the headers it may use: the game its own directories
# and graphics/graphics.h, not the kit's other headers beside it.
function(quorvel_door_link target link)
  get_filename_component(parent ${link} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${target} ${link} RESULT failed SYMBOLIC)
  if(failed)
    message(FATAL_ERROR "cannot link ${link} to ${target}: ${failed}")
  endif()
endfunction()
