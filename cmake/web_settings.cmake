# Settings of the browser build (the preset web, on Emscripten's toolchain
# file): made before any target.
#
# Debian's emscripten runs its JavaScript tools with the system's Node.js,
# and they need the JavaScript modules of Debian's node-* packages (acorn
# among them), which only Debian's own Node.js finds by itself: every link
# is given them on NODE_PATH.
file(GLOB QUORVEL_NODE_PATH LIST_DIRECTORIES true /usr/share/nodejs /usr/lib/nodejs
     /usr/lib/*/nodejs)
if(DEFINED ENV{NODE_PATH})
  list(APPEND QUORVEL_NODE_PATH $ENV{NODE_PATH})
endif()
string(REPLACE ";" ":" QUORVEL_NODE_PATH "${QUORVEL_NODE_PATH}")
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=${QUORVEL_NODE_PATH})

# Tools of the build that are compiled to WebAssembly (the font converter)
# run under Node.js, named here: the toolchain file names none, and Debian's
# emcmake names it with an option that today's Node.js refuses.
find_program(QUORVEL_NODE node REQUIRED NO_CMAKE_FIND_ROOT_PATH)
set(CMAKE_CROSSCOMPILING_EMULATOR ${QUORVEL_NODE}
    CACHE FILEPATH "Runs the build's WebAssembly tools" FORCE)
# Such a tool reads and writes the real files and compiles its WebAssembly
# at once: Emscripten 3.1.6 would otherwise fetch() it as a URL, which
# today's Node.js refuses for a path.
set(QUORVEL_NODE_TOOL_OPTIONS -sENVIRONMENT=node -sNODERAWFS=1 -sWASM_ASYNC_COMPILATION=0)
