# Checks that everything that states Velorin's licence states the one in LICENSE: the AppStream
# metadata, the Debian copyright file (its licence text word for word, and the same copyright
# line), the program's version block and the README.
#
#   cmake -DSOURCE_DIR=... -P CheckLicence.cmake

set(failures)
macro(fail)
  string(CONCAT message ${ARGN})
  list(APPEND failures "${message}")
endmacro()

# LICENSE: a title, a blank line, the copyright line, a blank line, the permission text.
file(READ "${SOURCE_DIR}/LICENSE" licence)
if(NOT licence MATCHES "^MIT License\n\nCopyright \\(c\\) ([0-9]+) ([^\n]+)\n\n(.*)$")
  message(FATAL_ERROR "LICENSE is not an MIT licence with one copyright line")
endif()
set(year "${CMAKE_MATCH_1}")
set(holder "${CMAKE_MATCH_2}")
string(STRIP "${CMAKE_MATCH_3}" permission)

file(READ "${SOURCE_DIR}/packaging/io.velorin.Velorin.metainfo.xml" metainfo)
if(NOT metainfo MATCHES "<project_license>MIT</project_license>")
  fail("the metainfo's project_license is not MIT")
endif()

# DEP-5 calls MIT's text Expat. Its paragraphs are indented by a space, an empty line is " .".
file(READ "${SOURCE_DIR}/packaging/copyright" copyright)
if(NOT copyright MATCHES "\nFiles: \\*\nCopyright: ${year} ${holder}\nLicense: Expat\n")
  fail("packaging/copyright does not give every file to ${year} ${holder} under Expat")
endif()
if(copyright MATCHES "\nLicense: Expat\n( [^\n]*\n)+$")
  string(REGEX MATCH "\nLicense: Expat\n( [^\n]*\n)+$" text "${copyright}")
  string(REGEX REPLACE "^\nLicense: Expat\n" "" text "${text}")
  string(REGEX REPLACE "(^|\n) \\.\n" "\\1\n" text "${text}")
  string(REGEX REPLACE "(^|\n) " "\\1" text "${text}")
  string(STRIP "${text}" text)
  if(NOT text STREQUAL permission)
    fail("packaging/copyright's Expat text differs from LICENSE's:\n${text}")
  endif()
else()
  fail("packaging/copyright does not end with the Expat licence text")
endif()

file(STRINGS "${SOURCE_DIR}/res/Velorin.rc" legal REGEX "\"LegalCopyright\"")
if(NOT legal MATCHES "\"Copyright \\(c\\) ${year} ${holder}\\.[^\"]* MIT License\\.\"")
  fail("the version block's LegalCopyright does not name ${year} ${holder} and MIT: ${legal}")
endif()

file(READ "${SOURCE_DIR}/README.md" readme)
if(NOT readme MATCHES "MIT [Ll]icen[cs]e[^\n]*`LICENSE`")
  fail("the README does not name the MIT licence and LICENSE")
endif()

if(failures)
  list(JOIN failures "\n" failures)
  message(FATAL_ERROR "${failures}")
endif()
