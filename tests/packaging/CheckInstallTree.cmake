# Installs the build into an empty prefix and checks that the desktop finds everything there:
# the launcher, its icon at every hicolor size, the metadata, and each program they name with its
# man page; that bash finds the command line tool's completion; and that the split-decoding
# worker sits where the programs look for it, out of PATH.
#
#   cmake -DBUILD_DIR=... -DPREFIX=... -DAPP_ID=... -DDESKTOP_FILE_VALIDATE=...
#         -DAPPSTREAMCLI=... -P CheckInstallTree.cmake

file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
  OUTPUT_QUIET RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

set(missing)
set(desktop_file "${PREFIX}/share/applications/${APP_ID}.desktop")
set(metainfo "${PREFIX}/share/metainfo/${APP_ID}.metainfo.xml")
foreach(size 16 24 32 48 64 128 256)
  list(APPEND expected "${PREFIX}/share/icons/hicolor/${size}x${size}/apps/${APP_ID}.png")
endforeach()
set(completion "${PREFIX}/share/bash-completion/completions/velorin-convert")
list(APPEND expected "${desktop_file}" "${metainfo}" "${completion}"
  "${PREFIX}/libexec/velorin/velorin-decode-part")
foreach(path IN LISTS expected)
  if(NOT EXISTS "${path}")
    list(APPEND missing "${path}")
  endif()
endforeach()

# The programs are the ones the launcher starts and the metadata says the package provides.
set(programs)
if(EXISTS "${desktop_file}")
  file(STRINGS "${desktop_file}" exec_line REGEX "^Exec=")
  string(REGEX REPLACE "^Exec=([^ ]+).*" "\\1" exec_program "${exec_line}")
  list(APPEND programs "${exec_program}")
endif()
if(EXISTS "${metainfo}")
  file(READ "${metainfo}" xml)
  string(REGEX MATCHALL "<binary>[^<]+</binary>" binaries "${xml}")
  foreach(binary IN LISTS binaries)
    string(REGEX REPLACE "</?binary>" "" binary "${binary}")
    list(APPEND programs "${binary}")
  endforeach()
endif()
if(NOT programs)
  message(FATAL_ERROR "neither the launcher nor the metadata names a program")
endif()
list(REMOVE_DUPLICATES programs)
foreach(program IN LISTS programs)
  foreach(path "${PREFIX}/bin/${program}" "${PREFIX}/share/man/man1/${program}.1.gz")
    if(NOT EXISTS "${path}")
      list(APPEND missing "${path}")
    endif()
  endforeach()
endforeach()
if(missing)
  list(JOIN missing "\n  " missing)
  message(FATAL_ERROR "not installed:\n  ${missing}")
endif()

# Only a conversion starts the worker, never a user, so it stays out of PATH.
if(EXISTS "${PREFIX}/bin/velorin-decode-part")
  message(FATAL_ERROR "installed into PATH: ${PREFIX}/bin/velorin-decode-part")
endif()

# bash-completion loads the file named after a command when that command is first completed;
# the file must then register a completion for that same command.
file(STRINGS "${completion}" registration REGEX "^complete ")
if(NOT registration MATCHES " velorin-convert$")
  message(FATAL_ERROR "${completion} does not register a completion for velorin-convert: "
    "${registration}")
endif()

# validate-tree also checks that the metadata's launchable matches an installed launcher.
foreach(check "${DESKTOP_FILE_VALIDATE};${desktop_file}"
              "${APPSTREAMCLI};validate-tree;--no-net;--strict;${PREFIX}")
  execute_process(COMMAND ${check} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "failed (${result}): ${check}")
  endif()
endforeach()
