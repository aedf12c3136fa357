# The game for the browser: one WebAssembly program (kestrix.html/.js/.wasm/.data) built from
# the same sources as the desktop game. Included by the top-level list under emscripten only.
#
#   KESTRIX_WEB_PREFIX  where scripts/install-web-deps installed SDL2, SDL2_ttf, FreeType,
#                       Bullet and zlib built for WebAssembly
#
# A source X_web.cpp is the browser's form of X.cpp and takes its place; everything else is
# compiled as it stands.

# The build folder is what kestrix-server --web serves: no compile_commands.json in it.
set(CMAKE_EXPORT_COMPILE_COMMANDS OFF)
set(KESTRIX_WEB_PREFIX "" CACHE PATH "The WebAssembly libraries' prefix (scripts/install-web-deps)")
if(NOT KESTRIX_WEB_PREFIX OR NOT EXISTS "${KESTRIX_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "KESTRIX_WEB_PREFIX must name the prefix scripts/install-web-deps built "
                      "(no libSDL2.a under '${KESTRIX_WEB_PREFIX}')")
endif()

# Header-only libraries straight from Debian's include folders, each on its own (the whole of
# /usr/include would bring the desktop's C library headers along).
set(KX_WEB_HEADERS ${PROJECT_BINARY_DIR}/debian-headers)
file(MAKE_DIRECTORY ${KX_WEB_HEADERS})
foreach(dir nlohmann fmt spdlog glm CLI stb)
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "/usr/include/${dir} is missing: run scripts/install-deps")
  endif()
  file(CREATE_LINK /usr/include/${dir} ${KX_WEB_HEADERS}/${dir} SYMBOLIC)
endforeach()
file(CREATE_LINK /usr/include/httplib.h ${KX_WEB_HEADERS}/httplib.h SYMBOLIC)

add_library(kx_web_options INTERFACE)
# The coroutines come through web/compat/coroutine, which this clang calls deprecated; and a
# routine that starts a fresh copy of itself (the wallet's and the wheel's loops) looks like
# endless recursion to it.
target_compile_options(kx_web_options INTERFACE -Wall -Wextra -Wpedantic
                       -Wno-deprecated-experimental-coroutine -Wno-infinite-recursion)
if(KESTRIX_WERROR)
  target_compile_options(kx_web_options INTERFACE -Werror)
endif()
# Stand-ins for the few C++20 library pieces the libc++ of Debian's emscripten lacks.
# SDL2's own folder first: emscripten's sysroot carries an old SDL of its own under include/SDL,
# which SDL_ttf's #include "SDL.h" would otherwise find.
target_include_directories(kx_web_options SYSTEM BEFORE INTERFACE ${PROJECT_SOURCE_DIR}/web/compat
                           ${KESTRIX_WEB_PREFIX}/include/SDL2)
target_include_directories(kx_web_options SYSTEM INTERFACE ${KX_WEB_HEADERS}
                           ${KESTRIX_WEB_PREFIX}/include ${KESTRIX_WEB_PREFIX}/include/bullet)
# fmt and spdlog in their header-only forms; spdlog uses Debian's fmt rather than its own copy.
target_compile_definitions(kx_web_options INTERFACE FMT_HEADER_ONLY SPDLOG_HEADER_ONLY
                           SPDLOG_FMT_EXTERNAL GLM_FORCE_SILENT_WARNINGS)

set(KX_SRC ${PROJECT_SOURCE_DIR}/src)
set(KX_WEB_SOURCES)
foreach(dir platform core data floor ui features store online device scene app)
  file(GLOB_RECURSE found CONFIGURE_DEPENDS ${KX_SRC}/${dir}/*.cpp)
  list(APPEND KX_WEB_SOURCES ${found})
endforeach()
set(KX_WEB_REPLACED)
foreach(source IN LISTS KX_WEB_SOURCES)
  if(source MATCHES "^(.*)_web\\.cpp$")
    list(APPEND KX_WEB_REPLACED ${CMAKE_MATCH_1}.cpp)
  endif()
endforeach()
list(REMOVE_ITEM KX_WEB_SOURCES ${KX_WEB_REPLACED})

add_executable(kestrix ${KX_WEB_SOURCES})
set_target_properties(kestrix PROPERTIES OUTPUT_NAME kestrix SUFFIX ".js"
                                         RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
target_include_directories(kestrix PRIVATE ${KX_SRC})
target_link_libraries(kestrix PRIVATE kx_web_options)
target_compile_options(kestrix PRIVATE -Wshadow -Wconversion -Wsign-conversion -Wold-style-cast
                       -Wnon-virtual-dtor -Woverloaded-virtual)
set_source_files_properties(${KX_SRC}/platform/sdk/device_info.cpp
  PROPERTIES COMPILE_DEFINITIONS KESTRIX_VERSION="${PROJECT_VERSION}")
# --version in a page names the project's version (the page has no commit to tell).
set_source_files_properties(${KX_SRC}/app/cli.cpp
  PROPERTIES COMPILE_DEFINITIONS "KESTRIX_VERSION=\"${PROJECT_VERSION}\";KESTRIX_BUILD_VERSION=\"${PROJECT_VERSION}\"")
# In the browser the authored tables sit at /assets of the preloaded file system.
set_source_files_properties(${KX_SRC}/platform/storage/folders.cpp
  PROPERTIES COMPILE_DEFINITIONS KESTRIX_SOURCE_DIR="/")

target_link_libraries(kestrix PRIVATE
  ${KESTRIX_WEB_PREFIX}/lib/libSDL2_ttf.a ${KESTRIX_WEB_PREFIX}/lib/libfreetype.a
  ${KESTRIX_WEB_PREFIX}/lib/libSDL2.a
  ${KESTRIX_WEB_PREFIX}/lib/libBulletDynamics.a ${KESTRIX_WEB_PREFIX}/lib/libBulletCollision.a
  ${KESTRIX_WEB_PREFIX}/lib/libLinearMath.a ${KESTRIX_WEB_PREFIX}/lib/libz.a)

set(KX_FONTS /usr/share/fonts/truetype/dejavu)
target_link_options(kestrix PRIVATE
  -O2 -sMAX_WEBGL_VERSION=2 -sMIN_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
  -sFETCH=1 -sEXPORTED_RUNTIME_METHODS=ccall
  # htons, ntohs: the socket calls of the reachability probe name them, and this emscripten
  # forgets to keep them.
  -sEXPORTED_FUNCTIONS=_main,_malloc,_free,_htons,_ntohs -sEXIT_RUNTIME=0 -lidbfs.js -lhtml5.js
  "SHELL:--js-library ${PROJECT_SOURCE_DIR}/web/kestrix_library.js"
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/assets@/assets"
  "SHELL:--preload-file ${KX_FONTS}/DejaVuSans.ttf@${KX_FONTS}/DejaVuSans.ttf"
  "SHELL:--preload-file ${KX_FONTS}/DejaVuSans-Bold.ttf@${KX_FONTS}/DejaVuSans-Bold.ttf")

set_property(TARGET kestrix APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/web/kestrix_library.js)

# The page around the canvas.
configure_file(${PROJECT_SOURCE_DIR}/web/index.html ${PROJECT_BINARY_DIR}/index.html COPYONLY)
