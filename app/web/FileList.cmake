# Run after each build of the page (cmake -DDIR=... -DFILES="a;b" -DWORKER_IN=... -P FileList.cmake):
# writes DIR/carrot-lane.files.json, each file's size as the browser reads it and its SHA-256, and the
# build's version (a hash of them all); and DIR/sw.js from WORKER_IN with that version in it, so that a
# browser sees a new service worker exactly when some file of the build changed.
set(entries "")
set(all "")
foreach(name ${FILES})
  file(SIZE "${DIR}/${name}" size)
  file(SHA256 "${DIR}/${name}" sha)
  string(APPEND all "${name}:${sha}\n")
  if(entries)
    string(APPEND entries ",\n")
  endif()
  string(APPEND entries "    \"${name}\": {\"size\": ${size}, \"sha256\": \"${sha}\"}")
endforeach()
string(SHA256 version "${all}")
string(SUBSTRING "${version}" 0 16 version)
file(WRITE "${DIR}/carrot-lane.files.json.tmp" "{\n  \"version\": \"${version}\",\n  \"files\": {\n${entries}\n  }\n}\n")
file(RENAME "${DIR}/carrot-lane.files.json.tmp" "${DIR}/carrot-lane.files.json")
if(WORKER_IN)
  set(CARROT_VERSION "${version}")
  configure_file("${WORKER_IN}" "${DIR}/sw.js" @ONLY)
endif()
