# The page: carrot-lane.js and .wasm, the content packed as carrot-lane.data, and the page's own files.
# Linked to .js (the HTML output step of this emscripten is broken): index.html is ours.
set(font /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
set_target_properties(carrot-lane PROPERTIES SUFFIX ".js")
target_link_options(carrot-lane PRIVATE
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
  -sFORCE_FILESYSTEM=1 -lidbfs.js
  -sEXPORTED_FUNCTIONS=_main,_carrot_dump,_carrot_page_hidden,_carrot_drawing_restored,_carrot_back_key,_carrot_page_shown,_carrot_set_safe_area
  -sEXPORTED_RUNTIME_METHODS=FS,IDBFS,UTF8ToString,addRunDependency,removeRunDependency
  -sENVIRONMENT=web
  # SDL's sound resumes the browser's audio on the first gesture with helpers of emscripten's, named
  # in a file since a '$' does not survive the build tool's quoting.
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_CURRENT_LIST_DIR}/library-funcs.json
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/content@/content"
  "SHELL:--preload-file ${font}@/content/Font/DejaVuSans.ttf")
# The content is read when linking: a change to it links again.
file(GLOB_RECURSE content_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/*)
set_property(TARGET carrot-lane APPEND PROPERTY LINK_DEPENDS ${content_files} ${font} ${CMAKE_CURRENT_LIST_DIR}/library-funcs.json)
file(GLOB page_files CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.html ${CMAKE_CURRENT_LIST_DIR}/*.js ${CMAKE_CURRENT_LIST_DIR}/*.css
  ${CMAKE_CURRENT_LIST_DIR}/*.webmanifest ${CMAKE_CURRENT_LIST_DIR}/*.png)
foreach(f ${page_files})
  get_filename_component(n ${f} NAME)
  configure_file(${f} ${CMAKE_BINARY_DIR}/${n} COPYONLY)
endforeach()
# The build's file list (sizes for the loading bar, a version for the service worker) after each link
# and each change to the page's files.
# The program's three files come with each link of carrot-lane; the page's own are copied above (the
# icons drawn by tools/make_app_icons.py).
set(web_page_files index.html page.js carrot-lane.webmanifest icon-192.png icon-512.png icon-maskable-512.png
  apple-touch-icon.png)
set(web_files ${web_page_files} carrot-lane.js carrot-lane.wasm carrot-lane.data)
set(web_file_paths "")
foreach(n ${web_page_files})
  list(APPEND web_file_paths ${CMAKE_BINARY_DIR}/${n})
endforeach()
string(REPLACE ";" "\\;" web_files_arg "${web_files}")
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/carrot-lane.files.json ${CMAKE_BINARY_DIR}/sw.js
  COMMAND ${CMAKE_COMMAND} -DDIR=${CMAKE_BINARY_DIR} "-DFILES=${web_files_arg}"
          -DWORKER_IN=${CMAKE_CURRENT_LIST_DIR}/service-worker.js.in -P ${CMAKE_CURRENT_LIST_DIR}/FileList.cmake
  DEPENDS carrot-lane ${web_file_paths} ${CMAKE_CURRENT_LIST_DIR}/FileList.cmake ${CMAKE_CURRENT_LIST_DIR}/service-worker.js.in
  COMMENT "the page's file list and service worker")
add_custom_target(web-file-list ALL DEPENDS ${CMAKE_BINARY_DIR}/carrot-lane.files.json)

# The same game for Node, headless only, reading and writing the machine's own files: the games server
# replays the browser's recordings with it, bit for bit as the page played them.
add_executable(carrot-lane-node ${app_srcs} ${CMAKE_SOURCE_DIR}/app/node/main.cpp)
target_link_libraries(carrot-lane-node PRIVATE carrot_harness carrot_sdk carrot_game ${backend} carrot_engine)
set_target_properties(carrot-lane-node PROPERTIES SUFFIX ".js")
# The wasm inside the .js: this emscripten fetches a separate one with Node's fetch, which takes no file path.
# (WebGL 2 named though never drawn with: the GL back end is linked in.)
target_link_options(carrot-lane-node PRIVATE -sMAX_WEBGL_VERSION=2 -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sSINGLE_FILE=1
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB)
