# Run by the install after the menu entry is in place: elsewhere than /usr or
# /usr/local its Exec and TryExec name the program by its whole path under
# the prefix given to the install (cmake --install --prefix counts).
# MORVA_ENTRY and MORVA_PROGRAM are paths below the prefix.
if(CMAKE_INSTALL_PREFIX MATCHES "^/usr(/local)?/?$")
  return()
endif()
set(entry "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${MORVA_ENTRY}")
set(program "${CMAKE_INSTALL_PREFIX}/${MORVA_PROGRAM}")
# Exec's argument in double quotes when it holds more than plain characters,
# with ", `, $ and \ escaped by a backslash (and that backslash doubled, as
# every backslash of a desktop entry's value is).
set(exec "${program}")
if(program MATCHES "[^A-Za-z0-9/._+-]")
  string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\\\\\1" exec "${program}")
  set(exec "\"${exec}\"")
endif()
string(REPLACE "\\" "\\\\" try_exec "${program}")
file(READ "${entry}" text)
string(REPLACE "\nTryExec=morva\n" "\nTryExec=${try_exec}\n" text "${text}")
string(REPLACE "\nExec=morva %f\n" "\nExec=${exec} %f\n" text "${text}")
file(WRITE "${entry}" "${text}")
