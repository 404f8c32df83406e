# The web build: the same engine and app compiled by emscripten, with the
# browser backends of platform/web/. The libraries come from scripts/web-deps.
set(AULA_WEB_DEPS "${PROJECT_SOURCE_DIR}/build/web-deps/prefix" CACHE PATH "Prefix of the WebAssembly libraries")

# The engine's tasks and the JSON reader report through exceptions.
# emscripten's tools run under node and need Debian's acorn module.
set_property(GLOBAL PROPERTY RULE_LAUNCH_LINK "env NODE_PATH=/usr/share/nodejs")

# The tasks hand over with symmetric transfer, which needs wasm tail calls.
add_compile_options(-fexceptions -mtail-call -Wall -Wextra)
add_link_options(-fexceptions -mtail-call)

function(aula_web_library name)
  add_library(${name} STATIC ${ARGN})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_include_directories(${name} SYSTEM PUBLIC ${AULA_WEB_DEPS}/include ${AULA_WEB_DEPS}/include/SDL2)
endfunction()

file(GLOB_RECURSE content_srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/common/*.cpp)
aula_web_library(aula_content ${content_srcs})

file(GLOB_RECURSE engine_srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/engine/*.cpp)
aula_web_library(aula_engine ${engine_srcs})
# The page preloads assets/ into the browser's file system at /assets.
target_compile_definitions(aula_engine PUBLIC AULA_ASSETS_DIR="/assets")

file(GLOB_RECURSE app_srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/app/*.cpp)
aula_web_library(aula_app ${app_srcs})
target_link_libraries(aula_app PUBLIC aula_engine aula_content)
# The page's own origin serves the commands, the media and the connectivity check.
target_compile_definitions(aula_app PUBLIC
  AULA_URL_PRODUCTION="" AULA_URL_STAGING="" AULA_URL_PORTAL="/plx/infrastructure/aluno_index.html"
  AULA_URL_CONNECTIVITY="/conectividade" AULA_HOMOLOG=0)

file(GLOB web_srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/platform/web/*.cpp)
aula_web_library(aula_platform ${web_srcs}
  ${PROJECT_SOURCE_DIR}/platform/sdl/SdlRenderer.cpp
  ${PROJECT_SOURCE_DIR}/platform/sdl/ShapeGeometry.cpp
  ${PROJECT_SOURCE_DIR}/platform/services/SdlImages.cpp
  ${PROJECT_SOURCE_DIR}/platform/services/SdlAudio.cpp
  ${PROJECT_SOURCE_DIR}/platform/services/SharedRandom.cpp
  ${PROJECT_SOURCE_DIR}/platform/services/FileLog.cpp)
target_link_libraries(aula_platform PUBLIC aula_engine)

set(fonts /usr/share/fonts/truetype/dejavu)
add_executable(aula ${PROJECT_SOURCE_DIR}/main/web.cpp)
set_target_properties(aula PROPERTIES OUTPUT_NAME app SUFFIX ".js")
target_link_libraries(aula PRIVATE -Wl,--whole-archive aula_app -Wl,--no-whole-archive aula_platform aula_engine aula_content
  ${AULA_WEB_DEPS}/lib/libSDL2_ttf.a ${AULA_WEB_DEPS}/lib/libfreetype.a
  ${AULA_WEB_DEPS}/lib/libSDL2_image.a ${AULA_WEB_DEPS}/lib/libSDL2_mixer.a
  ${AULA_WEB_DEPS}/lib/libSDL2.a ${AULA_WEB_DEPS}/lib/libutf8proc.a)
target_link_options(aula PRIVATE
  -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sFETCH=1 -sINITIAL_MEMORY=16MB
  "-sEXPORTED_RUNTIME_METHODS=['ccall','cwrap','UTF8ToString','stringToUTF8','lengthBytesUTF8']"
  "-sEXPORTED_FUNCTIONS=['_main','_malloc','_free']"
  "SHELL:--js-library ${PROJECT_SOURCE_DIR}/platform/web/aula.js"
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/assets@/assets"
  "SHELL:--preload-file ${fonts}/DejaVuSans.ttf@${fonts}/DejaVuSans.ttf"
  "SHELL:--preload-file ${fonts}/DejaVuSans-Bold.ttf@${fonts}/DejaVuSans-Bold.ttf")
set_property(TARGET aula APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/platform/web/aula.js)
