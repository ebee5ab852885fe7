# The browser build (emscripten): the libraries come from the folder
# web/build_deps.sh built (VREXION_WEB_DEPS: include/ and lib/), and stand
# in for the system packages under the names the rest of the build uses.
set(VREXION_WEB_DEPS "" CACHE PATH "The libraries built by web/build_deps.sh")
if(NOT EXISTS "${VREXION_WEB_DEPS}/lib/libSDL2.a")
  message(FATAL_ERROR "VREXION_WEB_DEPS must name the folder web/build_deps.sh printed")
endif()
# The game's data (image.pack, the built-in stages) from a native build:
# its generators are desktop tools.
set(VREXION_NATIVE_GAME_DIR "" CACHE PATH "The game folder of a native build (build/game)")

# The kit's SSE2 loops through emscripten's 128-bit SIMD.
add_compile_options(-msimd128 -msse2)
set(CMAKE_REQUIRED_FLAGS "-msimd128 -msse2")

function(web_library name file)
  add_library(${name} STATIC IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES IMPORTED_LOCATION ${VREXION_WEB_DEPS}/lib/${file}
    INTERFACE_INCLUDE_DIRECTORIES "${VREXION_WEB_DEPS}/include;${VREXION_WEB_DEPS}/include/SDL2")
endfunction()
web_library(ZLIB::ZLIB libz.a)
web_library(PNG::PNG libpng.a)
set_target_properties(PNG::PNG PROPERTIES INTERFACE_LINK_LIBRARIES ZLIB::ZLIB)
web_library(JPEG::JPEG libjpeg.a)
web_library(web_freetype libfreetype.a)
web_library(web_sdl2 libSDL2.a)
web_library(web_sdl2_mixer libSDL2_mixer.a)
web_library(web_sdl2_ttf libSDL2_ttf.a)
add_library(PkgConfig::SDL2 INTERFACE IMPORTED GLOBAL)
set_target_properties(PkgConfig::SDL2 PROPERTIES
  INTERFACE_LINK_LIBRARIES "web_sdl2_ttf;web_freetype;web_sdl2_mixer;web_sdl2"
  INTERFACE_INCLUDE_DIRECTORIES "${VREXION_WEB_DEPS}/include/SDL2")
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)  # single-threaded

# nlohmann's JSON (header only, from Debian's nlohmann-json3-dev) without
# the rest of the host's headers.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/host_headers)
file(CREATE_LINK /usr/include/nlohmann ${CMAKE_BINARY_DIR}/host_headers/nlohmann SYMBOLIC)
include_directories(SYSTEM ${CMAKE_BINARY_DIR}/host_headers)
