# Writes the page's service worker (graphics/web/sw.js.in) into DIR, run as
# `cmake -DDIR=... -DTEMPLATE=... -DVERSION=... -P offline.cmake` once
# the page's files are in DIR. The cache it names is VERSION followed by the
# start of a hash of those files, so every build that changes one of them
# is a new version to the browsers that cached an older one.
set(files index.html quorvel.js touch.js quorvel.svg manifest.webmanifest
          icon-192.png icon-512.png icon-maskable.png)
set(digest "")
set(list "'./'")
foreach(file ${files})
  file(SHA256 ${DIR}/${file} sum)
  string(APPEND digest ${sum})
  string(APPEND list ", '${file}'")
endforeach()
string(SHA256 digest "${digest}")
string(SUBSTRING ${digest} 0 12 digest)
set(QUORVEL_PAGE_VERSION "${VERSION}-${digest}")
set(QUORVEL_PAGE_FILES "${list}")
configure_file(${TEMPLATE} ${DIR}/sw.js @ONLY)
