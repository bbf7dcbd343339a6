# Install step: writes the desktop menu entry of the installed program from velmora.desktop.in,
# with the absolute paths of this install's program, folder and icon. Run by cmake --install,
# where CMAKE_INSTALL_PREFIX is the prefix of this install (--prefix included).
get_filename_component(folder "${CMAKE_INSTALL_PREFIX}" ABSOLUTE)

# Exec takes a quoted argument: inside the quotes a double quote, a backtick, a dollar sign and a
# backslash are escaped by a backslash, and a percent sign is doubled (it starts a field code).
set(program "${folder}/velmora")
string(REPLACE "\\" "\\\\" program "${program}")
foreach(reserved "\"" "`" "$")
  string(REPLACE "${reserved}" "\\${reserved}" program "${program}")
endforeach()
string(REPLACE "%" "%%" program "${program}")
set(VELMORA_DESKTOP_EXEC "\"${program}\"")
set(VELMORA_DESKTOP_FOLDER "${folder}")
set(VELMORA_DESKTOP_ICON "${folder}/share/icons/hicolor/128x128/apps/velmora.png")

# Every value is a string of the entry format, where a backslash is written as two.
foreach(key EXEC FOLDER ICON)
  string(REPLACE "\\" "\\\\" VELMORA_DESKTOP_${key} "${VELMORA_DESKTOP_${key}}")
endforeach()

set(entry "$ENV{DESTDIR}${folder}/share/applications/velmora.desktop")
message(STATUS "Installing: ${entry}")
configure_file("${CMAKE_CURRENT_LIST_DIR}/velmora.desktop.in" "${entry}" @ONLY)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${entry}")

# Installed as the Debian package: the desktop looks for menu entries and icons under /usr/share,
# and the scheduled jobs find velmora-cli on the PATH.
if(DEFINED VELMORA_PACKAGE_PREFIX AND folder STREQUAL VELMORA_PACKAGE_PREFIX)
  set(system "$ENV{DESTDIR}/usr")
  file(MAKE_DIRECTORY "${system}/share/applications" "${system}/bin")
  file(COPY_FILE "${entry}" "${system}/share/applications/velmora.desktop")
  foreach(icon scalable/apps/velmora.svg 128x128/apps/velmora.png)
    get_filename_component(iconFolder "${system}/share/icons/hicolor/${icon}" DIRECTORY)
    file(MAKE_DIRECTORY "${iconFolder}")
    file(COPY_FILE "$ENV{DESTDIR}${folder}/share/icons/hicolor/${icon}"
      "${system}/share/icons/hicolor/${icon}")
  endforeach()
  file(CREATE_LINK "${folder}/velmora-cli" "${system}/bin/velmora-cli" SYMBOLIC)
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${system}/share/applications/velmora.desktop"
    "${system}/bin/velmora-cli")
endif()
