# LAME built from Debian's source of lame into a library of ours, libvelorin-lame, installed
# beside the programs in lib/velorin. Without the source the engine decodes with the system's
# libmp3lame. Either way the engine links Velorin::lame.
#
# Our library exports LAME's API under names of its own (velorin_lame_init for lame_init, and so
# on; converter/Lame.h maps them back), and nothing else. The tests link the system's libmp3lame
# as the reference beside ours, and the fuzz target runs both on one input: with the same names,
# one library would silently take the other's calls. Renaming at compile time needs no tool
# after the compiler and no dlopen, which sanitizers and libFuzzer take badly.

option(VELORIN_LAME_FROM_SOURCE "Decode with LAME built from Debian's source of lame" ON)
set(VELORIN_LAME_SOURCE_DIR "" CACHE PATH
    "An unpacked lame source to build, instead of fetching Debian's into the build folder")

# Where a program installed in `folder` (relative to the prefix) finds the library. The built
# program looks there too, so that a copy laid out as an install, for a user who can't enter the
# build folder, finds the library beside it.
function(velorin_find_lame_from target folder)
  if(VELORIN_LAME_BUILT)
    file(RELATIVE_PATH path "/${folder}" "/lib/velorin")
    set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN/${path}"
                                               BUILD_RPATH "$ORIGIN/${path}")
  endif()
endfunction()

set(lame_source "")
if(VELORIN_LAME_FROM_SOURCE AND NOT CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64)$")
  message(NOTICE "our decoder's vectors are x86-64's: decoding with the system libmp3lame")
  set(VELORIN_LAME_FROM_SOURCE OFF)
elseif(VELORIN_LAME_FROM_SOURCE)
  if(VELORIN_LAME_SOURCE_DIR)
    set(lame_source "${VELORIN_LAME_SOURCE_DIR}")
  else()
    execute_process(
      COMMAND bash "${PROJECT_SOURCE_DIR}/scripts/lame-source.sh" "${PROJECT_BINARY_DIR}/lame-source"
      OUTPUT_VARIABLE lame_source OUTPUT_STRIP_TRAILING_WHITESPACE
      RESULT_VARIABLE fetched)
    if(NOT fetched EQUAL 0)
      set(lame_source "")
    endif()
  endif()
  if(NOT lame_source OR NOT EXISTS "${lame_source}/mpglib/interface.c")
    set(lame_source "")
  endif()
endif()

add_library(Velorin::lame INTERFACE IMPORTED)
if(NOT lame_source)
  if(VELORIN_LAME_FROM_SOURCE)
    message(NOTICE "lame source not available: decoding with the system libmp3lame (slower)")
  endif()
  set(VELORIN_LAME_BUILT OFF)
  set_target_properties(Velorin::lame PROPERTIES INTERFACE_LINK_LIBRARIES Lame::mp3lame)
  return()
endif()
message(STATUS "Decoding with LAME built from ${lame_source}")
set(VELORIN_LAME_BUILT ON)
enable_language(C)

# The encoder comes too: a conversion starts an encoder context to check the library works.
set(lame_files
  libmp3lame/VbrTag.c libmp3lame/bitstream.c libmp3lame/encoder.c libmp3lame/fft.c
  libmp3lame/gain_analysis.c libmp3lame/id3tag.c libmp3lame/lame.c libmp3lame/newmdct.c
  libmp3lame/presets.c libmp3lame/psymodel.c libmp3lame/quantize.c libmp3lame/quantize_pvt.c
  libmp3lame/reservoir.c libmp3lame/set_get.c libmp3lame/tables.c libmp3lame/takehiro.c
  libmp3lame/util.c libmp3lame/vbrquantize.c libmp3lame/version.c
  libmp3lame/mpglib_interface.c libmp3lame/vector/xmm_quantize_sub.c
  mpglib/common.c mpglib/interface.c mpglib/layer1.c mpglib/layer2.c mpglib/layer3.c
  mpglib/tabinit.c)
list(TRANSFORM lame_files PREPEND "${lame_source}/")
# Our own hot loops, in place of the source files that hold LAME's: mpglib/decode_i386.c and
# mpglib/dct64_i386.c; and in place of functions of mpglib/layer3.c, through the copy below.
set(our_files "${PROJECT_SOURCE_DIR}/mpeg/Dct64.cpp" "${PROJECT_SOURCE_DIR}/mpeg/Dequantise.cpp"
              "${PROJECT_SOURCE_DIR}/mpeg/Hybrid.cpp" "${PROJECT_SOURCE_DIR}/mpeg/SampleConversion.cpp"
              "${PROJECT_SOURCE_DIR}/mpeg/Synthesis.cpp" "${PROJECT_SOURCE_DIR}/mpeg/VectorWidth.cpp"
              "${PROJECT_SOURCE_DIR}/mpeg/WindowSums.cpp")

# Where ours takes the place of something inside a file of LAME's, the build compiles a copy of
# that file, edited: a definition of LAME's renamed out of the way, so that its callers reach ours.
# Each edit is a pair of texts, the one LAME's file has and the one the copy gets, and is made
# wherever the first occurs; a text that does not occur means a source other than the one we know,
# which is decoded with the system's library.
set(generated "${PROJECT_BINARY_DIR}/velorin-lame")
function(velorin_lame_edit file)
  file(READ "${lame_source}/${file}" text)
  set(edits ${ARGN})
  while(edits)
    list(POP_FRONT edits from to)
    string(FIND "${text}" "${from}" found)
    if(found EQUAL -1)
      set(velorin_lame_unknown "${file}" PARENT_SCOPE)
      return()
    endif()
    string(REPLACE "${from}" "${to}" text "${text}")
  endwhile()
  # Only a changed copy is written, so that configuring again recompiles nothing.
  file(WRITE "${generated}/src/${file}.new" "${text}")
  file(COPY_FILE "${generated}/src/${file}.new" "${generated}/src/${file}" ONLY_IF_DIFFERENT)
  list(REMOVE_ITEM lame_files "${lame_source}/${file}")
  set(lame_files ${lame_files} "${generated}/src/${file}" PARENT_SCOPE)
endfunction()

# The decoder's output buffer is a static one, shared by every handle in the process: it lives on
# the stack of the call that fills it instead.
velorin_lame_edit(libmp3lame/mpglib_interface.c
  "static char out[OUTSIZE_CLIPPED];" "char out[OUTSIZE_CLIPPED];"
  "static char out[OUTSIZE_UNCLIPPED];" "char out[OUTSIZE_UNCLIPPED];")
# Our steps of Layer III decoding read layer3.c's tables (mpeg/Layer3Tables.h), which the copy
# makes visible, and take the place of its functions of the same names: the Huffman decoding and
# dequantisation (mpeg/Dequantise.h) and the hybrid filterbank (mpeg/Hybrid.h).
velorin_lame_edit(mpglib/layer3.c
  "#include \"layer3.h\"" "#include \"layer3.h\"\n#include \"Layer3Tables.h\""
  "static real ispow[8207];" "real ispow[8207];"
  "static real win[4][36];" "real win[4][36];"
  "static real win1[4][36];" "real win1[4][36];"
  "static real gainpow2[256 + 118 + 4];" "real gainpow2[256 + 118 + 4];"
  "static real COS9[9];" "real COS9[9];"
  "static real COS6_1, COS6_2;" "real COS6_1, COS6_2;"
  "static real tfcos36[9];" "real tfcos36[9];"
  "static real tfcos12[3];" "real tfcos12[3];"
  "static int longLimit[9][23];" "int longLimit[9][23];"
  "static int shortLimit[9][14];" "int shortLimit[9][14];"
  "static int *map[9][3];" "int *map[9][3];"
  "static int *mapend[9][3];" "int *mapend[9][3];"
  "#include \"layer3.h\"" "#include \"layer3.h\"\n#include \"Dequantise.h\"\n#include \"Hybrid.h\""
  "\nIII_dequantize_sample(PMPSTR mp" "\nlame_III_dequantize_sample(PMPSTR mp"
  "\nIII_hybrid(PMPSTR mp" "\nlame_III_hybrid(PMPSTR mp")
if(velorin_lame_unknown)
  message(NOTICE "lame source is not the one known (${velorin_lame_unknown}): decoding with the "
                 "system libmp3lame (slower)")
  set(VELORIN_LAME_BUILT OFF)
  set_target_properties(Velorin::lame PROPERTIES INTERFACE_LINK_LIBRARIES Lame::mp3lame)
  return()
endif()
# Warnings in LAME's files are LAME's to fix, not ours. So is its shifting of negative numbers
# (Layer I and II dequantisation), which gcc and clang define as on two's complement, and its int
# arithmetic on what a stream claims (a Xing header's frame count times the frame's samples
# overflows), which -fwrapv defines as the wrap-around Debian's build gives: the sanitizers check
# everything else in LAME's files, and everything in ours.
set_source_files_properties(${lame_files} PROPERTIES COMPILE_OPTIONS
  "-w;-fwrapv;-fno-sanitize=shift,signed-integer-overflow")

# The API's names, from the list lame's own build exports.
file(STRINGS "${lame_source}/include/libmp3lame.sym" api_names REGEX "^[a-z_0-9]+$")
set(renames "/* Generated from lame's libmp3lame.sym: LAME's API under our library's names. */\n")
foreach(name IN LISTS api_names)
  string(APPEND renames "#define ${name} velorin_${name}\n")
endforeach()
file(CONFIGURE OUTPUT "${generated}/include/velorin-lame-names.h" CONTENT "${renames}")
configure_file("${lame_source}/include/lame.h" "${generated}/include/lame/lame.h" COPYONLY)
file(CONFIGURE OUTPUT "${generated}/exports.map"
     CONTENT "VELORIN_LAME {\n  global: velorin_*;\n  local: *;\n};\n")

# The lookups in front of the decoder's Huffman trees stand apart, so that a test can check them
# against the trees.
add_library(velorin-huffman-lookup OBJECT "${PROJECT_SOURCE_DIR}/mpeg/HuffmanLookup.cpp")
target_include_directories(velorin-huffman-lookup PRIVATE "${lame_source}/mpglib"
                           INTERFACE "${PROJECT_SOURCE_DIR}")
set_target_properties(velorin-huffman-lookup PROPERTIES POSITION_INDEPENDENT_CODE ON)

add_library(velorin-lame SHARED ${lame_files} ${our_files})
target_include_directories(velorin-lame
  PRIVATE "${PROJECT_SOURCE_DIR}/cmake/lame" "${PROJECT_SOURCE_DIR}/mpeg" "${lame_source}/include" "${lame_source}/libmp3lame"
          "${lame_source}/mpglib"
  INTERFACE "${generated}/include")
target_compile_definitions(velorin-lame PRIVATE HAVE_CONFIG_H INTERFACE VELORIN_LAME_FROM_SOURCE)
# No floating-point contraction: every result must be the one Debian's library computes.
target_compile_options(velorin-lame PRIVATE -ffp-contract=off
                       -include "${generated}/include/velorin-lame-names.h")
target_link_options(velorin-lame PRIVATE "-Wl,--version-script=${generated}/exports.map")
set_target_properties(velorin-lame PROPERTIES
  C_STANDARD 99
  LINK_DEPENDS "${generated}/exports.map"
  LIBRARY_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/lib/velorin")
target_link_libraries(velorin-lame PRIVATE m velorin-huffman-lookup)
set_target_properties(Velorin::lame PROPERTIES INTERFACE_LINK_LIBRARIES velorin-lame)

install(TARGETS velorin-lame LIBRARY DESTINATION lib/velorin)
install(FILES "${lame_source}/COPYING" DESTINATION lib/velorin RENAME COPYING.libvelorin-lame)
install(FILES "${PROJECT_SOURCE_DIR}/cmake/lame/README.libvelorin-lame" DESTINATION lib/velorin)
