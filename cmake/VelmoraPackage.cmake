# The Debian package of both programs, made by `cpack -G DEB` in the build folder: the install
# component "package" (VelmoraInstall.cmake) and the rules of no component, under /usr.
#
#   /usr/bin/velmora, /usr/bin/velmora-cli
#   /usr/share/applications/velmora.desktop, /usr/share/icons/hicolor/.../velmora.{svg,png}
#   /usr/share/man/man1/velmora{,-cli}.1.gz, /usr/share/man/ru/man1/velmora{,-cli}.1.gz
#   /usr/share/doc/velmora/copyright, /usr/share/doc/velmora/changelog.gz
#   /usr/share/locale/en/LC_MESSAGES/velmora.mo
#
# The manual pages and the changelog are compressed as Debian wants them (gzip -9n: the same
# bytes from every build, without a name or a time stamp).
find_program(VELMORA_GZIP gzip REQUIRED)

set(manualPages velmora-cli.1)
if(TARGET velmora)
  list(APPEND manualPages velmora.1)
endif()
set(compressed)
foreach(language en ru)
  set(manFolder share/man/man1)
  set(sourceFolder ${VELMORA_PACKAGING_DIR}/man)
  if(NOT language STREQUAL "en")
    set(manFolder share/man/${language}/man1)
    set(sourceFolder ${VELMORA_PACKAGING_DIR}/man/${language})
  endif()
  foreach(page IN LISTS manualPages)
    set(output ${PROJECT_BINARY_DIR}/packaging/${manFolder}/${page}.gz)
    list(APPEND compressed ${output})
    add_custom_command(OUTPUT ${output}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/packaging/${manFolder}
      COMMAND ${VELMORA_GZIP} -9n -c ${sourceFolder}/${page} > ${output}
      DEPENDS ${sourceFolder}/${page})
    install(FILES ${output} DESTINATION ${manFolder} COMPONENT package EXCLUDE_FROM_ALL)
  endforeach()
endforeach()

set(changelog ${PROJECT_BINARY_DIR}/packaging/changelog.gz)
list(APPEND compressed ${changelog})
add_custom_command(OUTPUT ${changelog}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/packaging
  COMMAND ${VELMORA_GZIP} -9n -c ${VELMORA_PACKAGING_DIR}/changelog > ${changelog}
  DEPENDS ${VELMORA_PACKAGING_DIR}/changelog)
add_custom_target(velmora_package_files ALL DEPENDS ${compressed})
install(FILES ${changelog} ${VELMORA_PACKAGING_DIR}/copyright DESTINATION share/doc/velmora
  COMPONENT package EXCLUDE_FROM_ALL)

set(VELMORA_PACKAGE_MAINTAINER "Velmora developers <velmora@example.org>" CACHE STRING
  "The Maintainer field of the Debian package: who answers for it")

set(CPACK_PACKAGE_NAME velmora)
set(CPACK_PACKAGE_VENDOR "Velmora")
set(CPACK_PACKAGE_CONTACT "${VELMORA_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "satellite passes near a ground station, with KML files")
# The package's description below its summary; CPack indents it as the control file wants.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Velmora tells a ground observation station (a lidar site, for instance) when
a satellite passes near it. From a ground track of the satellite it lists the
passes within a chosen distance of the station, with the time and the distance
of the closest approach, and writes a KML file of the pass chosen.

The package holds the window, velmora, and its twin without a window,
velmora-cli, for scheduled jobs: pass tables in CSV and JSON, iCalendar files
of the passes, and SVG sketches of a pass.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_STRIP_FILES ON)
# One package of the component "package" and of the rules of no component.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL package Unspecified)
# The libraries the programs link (Qt, libical, ERFA, the C++ runtime), as dpkg-shlibdeps finds
# them. Besides: the fonts with Cyrillic letters that the window draws its captions in (the
# condensed face is in fonts-dejavu-extra), and Qt's platform plugins, without which the window
# cannot open on a desktop (libqt6gui6 only recommends them).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(TARGET velmora)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, fonts-dejavu-extra, qt6-qpa-plugins")
endif()
set(CPACK_GENERATOR DEB)
include(CPack)
