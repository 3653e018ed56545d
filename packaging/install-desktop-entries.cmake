# Run by cmake --install: writes each program's desktop entry with the path the program is
# installed at and installs it, so the desktop's menu starts the installed program whatever
# the prefix (and whatever the staging folder DESTDIR names).
if(IS_ABSOLUTE "${TOLMARA_INSTALL_BINDIR}")
  set(folder "${TOLMARA_INSTALL_BINDIR}")
else()
  set(folder "${CMAKE_INSTALL_PREFIX}/${TOLMARA_INSTALL_BINDIR}")
endif()
cmake_path(NORMAL_PATH folder)
string(REGEX REPLACE "/$" "" folder "${folder}")

# An Exec line is a command line: a path with a blank or a reserved character is quoted, with
# the characters that quoting leaves special escaped, then escaped again as a string value.
set(exec_folder "${folder}")
if(exec_folder MATCHES "[ \t\n\"'\\\\><~|&;$*?#()`%]")
  string(REPLACE "\\" "\\\\" exec_folder "${exec_folder}")
  string(REPLACE "\"" "\\\"" exec_folder "${exec_folder}")
  string(REPLACE "`" "\\`" exec_folder "${exec_folder}")
  string(REPLACE "$" "\\$" exec_folder "${exec_folder}")
  string(REPLACE "\\" "\\\\" exec_folder "${exec_folder}")
  string(REPLACE "%" "%%" exec_folder "${exec_folder}")
  set(exec_quote "\"")
else()
  set(exec_quote "")
endif()
# A string value escapes its backslashes.
string(REPLACE "\\" "\\\\" try_folder "${folder}")

set(entries "")
foreach(program IN LISTS TOLMARA_PROGRAMS)
  file(READ "${TOLMARA_DESKTOP_TEMPLATES}/${program}.desktop.in" text)
  # The program's path, and the arguments (a file's field code) after it as they are.
  string(REPLACE "\nExec=@TOLMARA_PROGRAMS_FOLDER@/${program}"
         "\nExec=${exec_quote}${exec_folder}/${program}${exec_quote}" text "${text}")
  string(REPLACE "@TOLMARA_PROGRAMS_FOLDER@" "${try_folder}" text "${text}")
  file(WRITE "${TOLMARA_DESKTOP_ENTRIES}/${program}.desktop" "${text}")
  list(APPEND entries "${TOLMARA_DESKTOP_ENTRIES}/${program}.desktop")
endforeach()
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${TOLMARA_INSTALL_APPLICATIONS}" TYPE FILE FILES ${entries})
