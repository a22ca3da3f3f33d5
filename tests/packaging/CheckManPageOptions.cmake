# Compares the options the man page documents with those the built program's --help lists, both
# ways, and the version in the page's title line with the one the program prints.
#
#   cmake -DPROGRAM=... -DMAN_PAGE=... -P CheckManPageOptions.cmake

cmake_minimum_required(VERSION 3.25)

# The option names ("--output", "-o") in a block of option lines. Long names are taken out
# before the short ones are looked for, so that "--output" does not also count as "-o".
function(option_names text out)
  string(REGEX MATCHALL "--[a-z0-9][a-z0-9-]*" long "${text}")
  string(REGEX REPLACE "--[a-z0-9][a-z0-9-]*" "" rest "${text}")
  string(REGEX MATCHALL "-[A-Za-z0-9]" short "${rest}")
  set(names ${long} ${short})
  list(SORT names)
  list(REMOVE_DUPLICATES names)
  set(${out} "${names}" PARENT_SCOPE)
endfunction()

execute_process(COMMAND "${PROGRAM}" --help OUTPUT_VARIABLE help RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --help failed: ${result}")
endif()
# An option line starts with an indented dash; only its first column, up to the two spaces
# before the description, names options: the description may mention others.
string(REPLACE ";" "," help "${help}")
string(REGEX MATCHALL "\n +-[^\n]*" help_lines "${help}")
list(TRANSFORM help_lines REPLACE "^\n +" "")
list(TRANSFORM help_lines REPLACE "  .*" "")
option_names("${help_lines}" help_options)
if(NOT "--help" IN_LIST help_options)
  message(FATAL_ERROR "found no options in the --help text:\n${help}")
endif()

# In the page, an option is documented by the tag line after a .TP in the OPTIONS section.
file(READ "${MAN_PAGE}" page)
string(REPLACE ";" "," page "${page}")
if(NOT page MATCHES "\n\\.SH OPTIONS\n(.*)")
  message(FATAL_ERROR "${MAN_PAGE} has no OPTIONS section")
endif()
set(options_section "${CMAKE_MATCH_1}")
if(options_section MATCHES "^(.*)\n\\.SH ")
  set(options_section "${CMAKE_MATCH_1}")
endif()
string(REGEX MATCHALL "\\.TP\n[^\n]*" tags "${options_section}")
list(TRANSFORM tags REPLACE "^\\.TP\n" "")
# A bare "-" is typeset as a hyphen, which a shell does not take for the minus an option needs.
set(problems)
foreach(tag IN LISTS tags)
  if(tag MATCHES "(^|[^\\])-")
    list(APPEND problems "an option tag has a bare hyphen instead of \\-: ${tag}")
  endif()
endforeach()
string(REPLACE "\\-" "-" tags "${tags}")
option_names("${tags}" page_options)

set(undocumented ${help_options})
list(REMOVE_ITEM undocumented ${page_options})
set(unknown ${page_options})
list(REMOVE_ITEM unknown ${help_options})
if(undocumented)
  list(JOIN undocumented " " undocumented)
  list(APPEND problems "--help lists options the man page does not document: ${undocumented}")
endif()
if(unknown)
  list(JOIN unknown " " unknown)
  list(APPEND problems "the man page documents options --help does not list: ${unknown}")
endif()

execute_process(COMMAND "${PROGRAM}" --version OUTPUT_VARIABLE version_line
  RESULT_VARIABLE result)
string(REGEX MATCH "[0-9]+(\\.[0-9]+)+" version "${version_line}")
if(NOT result EQUAL 0 OR NOT version)
  message(FATAL_ERROR "${PROGRAM} --version printed no version: ${version_line}")
endif()
string(REGEX MATCH "^\\.TH [^\n]*" title "${page}")
if(NOT title MATCHES "\"Velorin ${version}\"")
  list(APPEND problems "the title line does not name version ${version}: ${title}")
endif()

if(problems)
  list(JOIN problems "\n" problems)
  message(FATAL_ERROR "${problems}")
endif()
