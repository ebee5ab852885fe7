# The Windows programs' resources, and what ./build.sh windows hands out:
# the game folder (build-win/Vrexion), Vrexion-win64.zip of it and the
# installer Vrexion-win64-setup.exe. The game's data (image.pack, the
# built-in stages) and the icons come from the host build,
# VREXION_HOST_BUILD, which generated them.
if(NOT VREXION_HOST_BUILD)
  message(FATAL_ERROR "VREXION_HOST_BUILD must name the Linux build folder (./build.sh windows builds it first)")
endif()
set(win_dir ${CMAKE_CURRENT_SOURCE_DIR}/windows)

# The icon in the sizes Windows shows, from the generated PNG icons.
set(win_icon ${CMAKE_CURRENT_BINARY_DIR}/vrexion.ico)
set(win_icon_pngs "")
foreach(size 16 32 48 256)
  list(APPEND win_icon_pngs ${VREXION_ICON_DIR}/${size}x${size}/apps/${VREXION_APP_ID}.png)
endforeach()
add_custom_command(OUTPUT ${win_icon} COMMAND icotool -c -o ${win_icon} ${win_icon_pngs}
                   DEPENDS ${win_icon_pngs} COMMENT "Making vrexion.ico" VERBATIM)
add_custom_target(win_icon DEPENDS ${win_icon})

# The game is a window program; the tools are console programs. Each gets
# the icon, the manifest (UTF-8 arguments) and its version information.
set(win_programs vrexion "Vrexion" vrexion-script "Vrexion script runner" vrexion-pack "Vrexion archive packer"
                 vrexion-stage "Vrexion stage tool")
set(program_icon ${win_icon})
set(program_manifest ${win_dir}/vrexion.manifest)
while(win_programs)
  list(POP_FRONT win_programs program_name program_description)
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${program_name}.rc)
  configure_file(${win_dir}/program.rc.in ${rc} @ONLY)
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS "${win_icon};${program_manifest}")
  target_sources(${program_name} PRIVATE ${rc})
  add_dependencies(${program_name} win_icon)
endwhile()
set_target_properties(vrexion PROPERTIES WIN32_EXECUTABLE ON)

# The game folder, its zip and the installer.
set(win_package_dir ${CMAKE_BINARY_DIR}/Vrexion)
set(win_zip ${CMAKE_BINARY_DIR}/Vrexion-win64.zip)
set(win_installer ${CMAKE_BINARY_DIR}/Vrexion-win64-setup.exe)
add_custom_command(
  OUTPUT ${win_zip} ${win_installer}
  COMMAND ${win_dir}/package.sh ${CMAKE_BINARY_DIR} ${VREXION_HOST_BUILD}/game ${PROJECT_VERSION}
  DEPENDS vrexion vrexion-script vrexion-pack vrexion-stage ${win_dir}/package.sh ${win_dir}/installer.nsi
          ${win_dir}/README.txt ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/dist/notices.sh
          ${VREXION_HOST_BUILD}/game/image.pack
  COMMENT "Packing the game folder, Vrexion-win64.zip and the installer"
  VERBATIM)
add_custom_target(win_packages ALL DEPENDS ${win_zip} ${win_installer})
