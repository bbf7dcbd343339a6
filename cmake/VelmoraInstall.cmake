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
if(NOT TARGET velmora)
  return()  # built without the window
endif()

if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT AND DEFINED ENV{HOME})
  set(CMAKE_INSTALL_PREFIX "$ENV{HOME}/velmora" CACHE PATH "The station's program folder" FORCE)
endif()

set(VELMORA_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)

install(TARGETS velmora RUNTIME DESTINATION .)
install(FILES ${VELMORA_PACKAGING_DIR}/velmora.svg
  DESTINATION share/icons/hicolor/scalable/apps)
install(FILES ${VELMORA_PACKAGING_DIR}/velmora.png
  DESTINATION share/icons/hicolor/128x128/apps)

# The menu entry names the installed program by its absolute path, known only at install time.
install(SCRIPT ${VELMORA_PACKAGING_DIR}/write_desktop_entry.cmake)
