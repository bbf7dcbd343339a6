# Install step of a copy in a folder of its own: writes the desktop menu entry of the installed
# program from velmora.desktop.in, with the absolute paths of this install's program, folder and
# icon. Run by cmake --install, where CMAKE_INSTALL_PREFIX is the prefix of this install
# (--prefix included).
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
set(VELMORA_DESKTOP_PATH "${folder}")
set(VELMORA_DESKTOP_ICON "${folder}/share/icons/hicolor/128x128/apps/velmora.png")

# Every value is a string of the entry format, where a backslash is written as two.
foreach(key EXEC PATH ICON)
  string(REPLACE "\\" "\\\\" VELMORA_DESKTOP_${key} "${VELMORA_DESKTOP_${key}}")
endforeach()

set(VELMORA_DESKTOP_PATH_LINE "Path=${VELMORA_DESKTOP_PATH}\n")

set(entry "$ENV{DESTDIR}${folder}/share/applications/velmora.desktop")
message(STATUS "Installing: ${entry}")
configure_file("${CMAKE_CURRENT_LIST_DIR}/velmora.desktop.in" "${entry}" @ONLY)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${entry}")
