# The browser build (emscripten). Included by the top-level CMakeLists.txt when the emscripten
# toolchain is in use: it stands in for the packages find_package() finds on the desktop, with
# the same target names, so the layers are declared once for both builds.
#
# Header-only libraries (glm, nlohmann/json, CLI11, stb) come from the same Debian packages as
# on the desktop. /usr/include itself must not be on the include path (its C library headers
# are the host's), so each library gets a folder of its own that links to its headers.
# SQLite is compiled from the amalgamation that scripts/web.sh makes out of Debian's sqlite3
# source package (LH_SQLITE_DIR).

set(LH_SQLITE_DIR "" CACHE PATH "Folder with sqlite3.c and sqlite3.h (scripts/web.sh makes it)")
set(LH_WEB_OUTPUT_DIR "${CMAKE_BINARY_DIR}/site" CACHE PATH "Where the page is written")
set(LH_WEB_FONT_DIR "/usr/share/fonts/truetype/dejavu" CACHE PATH "Folder of DejaVuSans.ttf")

if(NOT EXISTS "${LH_SQLITE_DIR}/sqlite3.c")
  message(FATAL_ERROR "LH_SQLITE_DIR (${LH_SQLITE_DIR}) has no sqlite3.c: build the page with scripts/web.sh")
endif()

set(lh_web_inc "${CMAKE_BINARY_DIR}/host-headers")
file(MAKE_DIRECTORY "${lh_web_inc}")
foreach(pair "glm=/usr/include/glm" "nlohmann=/usr/include/nlohmann" "CLI=/usr/include/CLI")
  string(REPLACE "=" ";" pair "${pair}")
  list(GET pair 0 name)
  list(GET pair 1 dir)
  if(NOT EXISTS "${dir}")
    message(FATAL_ERROR "${dir} is missing: run scripts/setup.sh")
  endif()
  file(CREATE_LINK "${dir}" "${lh_web_inc}/${name}" SYMBOLIC)
endforeach()
if(NOT EXISTS /usr/include/stb/stb_truetype.h)
  message(FATAL_ERROR "/usr/include/stb is missing: run scripts/setup.sh")
endif()

add_library(glm::glm INTERFACE IMPORTED)
target_include_directories(glm::glm SYSTEM INTERFACE "${lh_web_inc}")
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE "${lh_web_inc}")
add_library(CLI11::CLI11 INTERFACE IMPORTED)
target_include_directories(CLI11::CLI11 SYSTEM INTERFACE "${lh_web_inc}")

# One thread, one connection, the file system in memory (saved to IndexedDB by the page): no
# mutexes, no extension loading, and the WAL index on the heap (exclusive locking) since the
# browser's file system has no shared memory to map.
enable_language(C)
add_library(lh_sqlite3 STATIC "${LH_SQLITE_DIR}/sqlite3.c")
target_include_directories(lh_sqlite3 SYSTEM PUBLIC "${LH_SQLITE_DIR}")
target_compile_definitions(lh_sqlite3 PRIVATE SQLITE_THREADSAFE=0 SQLITE_OMIT_LOAD_EXTENSION
                           SQLITE_DEFAULT_LOCKING_MODE=1 SQLITE_DEFAULT_MEMSTATUS=0 SQLITE_DQS=0
                           SQLITE_OMIT_DEPRECATED SQLITE_OMIT_SHARED_CACHE)
target_compile_options(lh_sqlite3 PRIVATE -w)
add_library(SQLite::SQLite3 ALIAS lh_sqlite3)

# libc++ 13 has coroutines only under std::experimental (platform/Coroutine.h maps them); its
# compiler warns about that namespace at every coroutine.
add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-deprecated-experimental-coroutine>)

set(LH_BUILD_TESTS OFF CACHE BOOL "" FORCE)
set(LH_BUILD_BENCH OFF CACHE BOOL "" FORCE)

# The frontend without the desktop's window, sound device and event files, plus the browser's
# own (src/frontend/web): the renderer, the interface drawing and the input bridge are shared.
function(lh_web_targets)
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/frontend/*.cpp)
  foreach(desktop_only Frontend.cpp EventMapper.cpp AudioOutput.cpp WindowMode.cpp)
    list(FILTER srcs EXCLUDE REGEX "/src/frontend/${desktop_only}$")
  endforeach()
  file(GLOB web_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/frontend/web/*.cpp)
  add_library(lh_frontend STATIC ${srcs} ${web_srcs})
  target_include_directories(lh_frontend PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_include_directories(lh_frontend SYSTEM PRIVATE /usr/include/stb)
  target_link_libraries(lh_frontend PUBLIC lh_content)
endfunction()

# build/web: index.html, lanehound.js, lanehound.wasm and lanehound.data (the content files
# and the font, preloaded into the page's file system at /data, the font in its fonts/ folder
# where src/frontend/FontFinder.h looks first).
function(lh_web_page)
  set(page ${CMAKE_SOURCE_DIR}/src/app/web)
  add_executable(lanehound ${page}/WebMain.cpp)
  target_link_libraries(lanehound PRIVATE lh_app)
  file(GLOB content CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/*)
  set(js ${CMAKE_SOURCE_DIR}/src/frontend/web/lanehound_lib.js)
  set_target_properties(lanehound PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${LH_WEB_OUTPUT_DIR}
    SUFFIX ".js"
    LINK_DEPENDS "${content};${js}")
  set(font_dir ${LH_WEB_FONT_DIR})
  target_link_options(lanehound PRIVATE
    -sENVIRONMENT=web
    -sUSE_WEBGL2=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
    -sEXIT_RUNTIME=0
    -sFORCE_FILESYSTEM=1 -lidbfs.js
    "SHELL:--js-library ${js}"
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/data@/data"
    "SHELL:--preload-file ${font_dir}/DejaVuSans.ttf@/data/fonts/DejaVuSans.ttf"
    "SHELL:--preload-file ${font_dir}/DejaVuSans-Bold.ttf@/data/fonts/DejaVuSans-Bold.ttf"
    "-sEXPORTED_FUNCTIONS=['_main','_lh_page_play','_lh_page_state','_lh_page_where','_lh_page_status']"
    "-sEXPORTED_RUNTIME_METHODS=['ccall','UTF8ToString']")
  configure_file(${CMAKE_SOURCE_DIR}/src/frontend/web/index.html ${LH_WEB_OUTPUT_DIR}/index.html COPYONLY)
endfunction()
