# Writes the page's service worker (graphics/web/sw.js.in) into DIR, run as
# `cmake -DDIR=... -DTEMPLATE=... -DVERSION=... -P offline.cmake` once
# the page's files are in DIR. The worker carries each file's SHA-256, which
# it checks every file it caches against; the cache it names is VERSION
# followed by the start of a hash of those, so every build that changes one
# of them is a new version to the browsers that cached an older one.
set(files index.html quorvel.js touch.js quorvel.svg manifest.webmanifest
          icon-192.png icon-512.png icon-maskable.png)
set(digest "")
# The folder's address is its index.html.
file(SHA256 ${DIR}/index.html sum)
set(list "['./', '${sum}']")
foreach(file ${files})
  file(SHA256 ${DIR}/${file} sum)
  string(APPEND digest ${sum})
  string(APPEND list ",\n               ['${file}', '${sum}']")
endforeach()
string(SHA256 digest "${digest}")
string(SUBSTRING ${digest} 0 12 digest)
set(QUORVEL_PAGE_VERSION "${VERSION}-${digest}")
set(QUORVEL_PAGE_FILES "${list}")
configure_file(${TEMPLATE} ${DIR}/sw.js @ONLY)
