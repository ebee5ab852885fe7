# The libraries of the Windows build: SDL2, SDL2_mixer, SDL2_ttf and
# FreeType, cross-built static by tools/windows/deps.sh into
# VREXION_WIN_DEPS, as the one target PkgConfig::SDL2 the kit links (the
# name the Linux build's pkg-config gives it); libpng, libjpeg and zlib are
# found by CMake's own modules in the same folder. Everything is linked
# into each program: no DLL is shipped.
if(NOT VREXION_WIN_DEPS)
  message(FATAL_ERROR "VREXION_WIN_DEPS must name the cross-built libraries (tools/windows/deps.sh)")
endif()
set(win_library_names SDL2_ttf SDL2_mixer freetype SDL2 z)
set(win_libraries "")
foreach(name ${win_library_names})
  find_library(win_${name}_library NAMES ${name} lib${name}.a PATHS ${VREXION_WIN_DEPS}/lib NO_DEFAULT_PATH
               REQUIRED)
  list(APPEND win_libraries ${win_${name}_library})
endforeach()
add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
target_include_directories(PkgConfig::SDL2 INTERFACE ${VREXION_WIN_DEPS}/include/SDL2 ${VREXION_WIN_DEPS}/include)
# What SDL2 itself needs of Windows (its sdl2.pc's private libraries).
target_link_libraries(PkgConfig::SDL2 INTERFACE ${win_libraries}
  kernel32 user32 gdi32 winmm imm32 ole32 oleaut32 version uuid advapi32 setupapi shell32 dinput8)
target_compile_definitions(PkgConfig::SDL2 INTERFACE SDL_MAIN_HANDLED)

# One self-contained program each: the C and C++ runtimes and the threads
# library linked in, the symbols stripped.
add_link_options(-static -static-libgcc -static-libstdc++ -s)

# nlohmann/json is header-only: Debian's copy serves every target. Only its
# folder is put on the include path, not the build machine's /usr/include.
set(win_header_only ${CMAKE_BINARY_DIR}/header-only)
file(MAKE_DIRECTORY ${win_header_only})
file(CREATE_LINK /usr/include/nlohmann ${win_header_only}/nlohmann SYMBOLIC)
include_directories(SYSTEM ${win_header_only})
