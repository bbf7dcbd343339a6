# The two ways of installing the programs, from the same build.
#
# A copy in a station's folder of its own (component "folder"), where the window keeps its files
# beside its executable, so the prefix must be a folder the station's user can write:
#
#   cmake --install build --prefix ~/velmora
#
#   <prefix>/velmora, <prefix>/velmora-cli              the programs
#   <prefix>/share/applications/velmora.desktop        the menu entry, with absolute paths
#   <prefix>/share/icons/hicolor/scalable/apps/velmora.svg, .../128x128/apps/velmora.png
#   <prefix>/share/locale/en/LC_MESSAGES/velmora.mo    the English texts (po/)
#
# Without a prefix the folder is ~/velmora: a system folder such as /usr/local is no place for
# files that the program rewrites.
#
# The Debian package (component "package", left out of a plain install), made by cpack -G DEB in
# the build folder: the programs in /usr/bin, the menu entry, the icons, the manual pages and the
# documentation in their places under /usr/share (VelmoraPackage.cmake). Installed there, the
# window keeps its files in ~/Velmora. Install rules that name no component (the message
# catalogue) go into both.
if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT AND DEFINED ENV{HOME})
  set(CMAKE_INSTALL_PREFIX "$ENV{HOME}/velmora" CACHE PATH "The station's program folder" FORCE)
endif()

set(VELMORA_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
set(VELMORA_ICONS scalable/apps/velmora.svg 128x128/apps/velmora.png)

foreach(program velmora velmora-cli)
  if(TARGET ${program})
    # Built with the programs, so that building just them leaves everything their install needs.
    add_dependencies(${program} velmora_catalogue)
    install(TARGETS ${program} RUNTIME DESTINATION . COMPONENT folder)
    install(TARGETS ${program} RUNTIME DESTINATION bin COMPONENT package EXCLUDE_FROM_ALL)
  endif()
endforeach()

if(TARGET velmora)
  foreach(icon IN LISTS VELMORA_ICONS)
    get_filename_component(iconFolder ${icon} DIRECTORY)
    get_filename_component(iconName ${icon} NAME)
    install(FILES ${VELMORA_PACKAGING_DIR}/${iconName} DESTINATION share/icons/hicolor/${iconFolder}
      COMPONENT folder)
    install(FILES ${VELMORA_PACKAGING_DIR}/${iconName} DESTINATION share/icons/hicolor/${iconFolder}
      COMPONENT package EXCLUDE_FROM_ALL)
  endforeach()
  # The folder's menu entry names the installed program by its absolute path, known only at
  # install time; the package's names the program on the PATH and the icon of the theme.
  install(SCRIPT ${VELMORA_PACKAGING_DIR}/write_desktop_entry.cmake COMPONENT folder)
  set(VELMORA_DESKTOP_EXEC velmora)
  set(VELMORA_DESKTOP_ICON velmora)
  set(VELMORA_DESKTOP_PATH_LINE "")
  configure_file(${VELMORA_PACKAGING_DIR}/velmora.desktop.in
    ${PROJECT_BINARY_DIR}/packaging/velmora.desktop @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/packaging/velmora.desktop DESTINATION share/applications
    COMPONENT package EXCLUDE_FROM_ALL)
endif()

include(VelmoraPackage)
