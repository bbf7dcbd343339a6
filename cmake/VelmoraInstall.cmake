# Installing the program for a station. The program keeps all of its files (the source tracks,
# conv.dat, log.dat, tervane.ini and the KML files) beside its own executable, so the install
# prefix is the station's program folder itself, which the station must be able to write:
#
#   cmake --install build --prefix ~/velmora
#
#   <prefix>/velmora                                   the program
#   <prefix>/share/applications/velmora.desktop       the desktop menu entry
#   <prefix>/share/icons/hicolor/scalable/apps/velmora.svg, .../128x128/apps/velmora.png
#
# The menu entry is written at install time with the absolute path of the installed program, so
# it is right for whatever --prefix is given then. Without a prefix the folder is ~/velmora: a
# system folder such as /usr/local is no place for files that the program rewrites.
#
# velmora-cli is installed beside velmora, also when the window is not built.
#
# The Debian package (cpack -G DEB in the build folder) installs both programs into
# /opt/velmora, puts the menu entry and the icons where the desktop looks for them
# (/usr/share/applications, /usr/share/icons) and velmora-cli on the PATH (/usr/bin); its
# dependencies are those dpkg-shlibdeps finds for the two programs, and the fonts of the window.
if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT AND DEFINED ENV{HOME})
  set(CMAKE_INSTALL_PREFIX "$ENV{HOME}/velmora" CACHE PATH "The station's program folder" FORCE)
endif()

set(VELMORA_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
set(VELMORA_PACKAGE_PREFIX /opt/velmora)

if(TARGET velmora-cli)
  install(TARGETS velmora-cli RUNTIME DESTINATION .)
endif()
include(VelmoraPackage)

if(NOT TARGET velmora)
  return()  # built without the window
endif()

install(TARGETS velmora RUNTIME DESTINATION .)
install(FILES ${VELMORA_PACKAGING_DIR}/velmora.svg
  DESTINATION share/icons/hicolor/scalable/apps)
install(FILES ${VELMORA_PACKAGING_DIR}/velmora.png
  DESTINATION share/icons/hicolor/128x128/apps)

# The menu entry names the installed program by its absolute path, known only at install time.
install(CODE "set(VELMORA_PACKAGE_PREFIX \"${VELMORA_PACKAGE_PREFIX}\")")
install(SCRIPT ${VELMORA_PACKAGING_DIR}/write_desktop_entry.cmake)
