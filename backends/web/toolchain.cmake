# Settings of the Emscripten configuration (emcmake cmake), read before any target is made.
# Emscripten's sysroot hides the host's headers; nlohmann-json is header-only, so its folder alone is
# linked in (all of /usr/include would shadow Emscripten's own libc headers).
set(LK_WEB_INCLUDE ${CMAKE_BINARY_DIR}/web-include)
file(MAKE_DIRECTORY ${LK_WEB_INCLUDE})
if(NOT EXISTS ${LK_WEB_INCLUDE}/nlohmann)
  file(CREATE_LINK /usr/include/nlohmann ${LK_WEB_INCLUDE}/nlohmann SYMBOLIC)
endif()
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_SYSTEM_INCLUDE_DIRECTORIES
                      ${LK_WEB_INCLUDE} INTERFACE_INCLUDE_DIRECTORIES ${LK_WEB_INCLUDE})
# The game runs without exceptions; every coroutine warns that this compiler's fallback header goes away
# in LLVM 15.
add_compile_options(-fno-exceptions -Wno-deprecated-experimental-coroutine)
# Optimised for size further than MinSizeRel's -Os, in the compile and at the link: 3 KB less gzip, frames
# as fast (bench/web-frames).
string(REPLACE "-Os" "-Oz" CMAKE_CXX_FLAGS_MINSIZEREL "${CMAKE_CXX_FLAGS_MINSIZEREL}")
# Optimised across files at the link: the program is a sixth smaller (what is inlined or dropped there).
add_compile_options(-flto)
add_link_options(-flto)
set(LATCHKEY_SDL OFF CACHE BOOL "" FORCE)
set(LATCHKEY_TESTS OFF CACHE BOOL "" FORCE)
set(LATCHKEY_BENCH OFF CACHE BOOL "" FORCE)
