# SPDX-FileCopyrightText: 2026 The makers of OrvApp
# SPDX-License-Identifier: GPL-3.0-or-later

# The Poppins weights the theme uses. scripts/setup fetches them into
# third_party/fonts/poppins; without them the program falls back to another
# font, and every screen test fails on the font warning that brings.
#
#   orvapp_find_poppins_fonts(<folder> <result variable>)
#
# sets the variable to the font files found, and warns plainly when there
# are none. Also run as a script (cmake -DFONT_DIR=... -P PoppinsFonts.cmake)
# by the test that checks the warning.
function(orvapp_find_poppins_fonts folder out)
  file(GLOB fonts "${folder}/Poppins-*.ttf")
  if(NOT fonts)
    message(WARNING
      "The Poppins fonts are missing (${folder}): run scripts/setup, which fetches them, then configure again. "
      "Without them the program falls back to another font and the screen tests fail on its font warning.")
  endif()
  set(${out} "${fonts}" PARENT_SCOPE)
endfunction()

# The font files to embed, made at build time from the fetched ones:
#
#   orvapp_embedded_poppins_fonts(<folder> <output folder> <result variable>)
#
# Each file keeps every character of the original but the Devanagari ones
# (hb-subset, from scripts/setup). No text of the application is written in
# that script, and it is two thirds of each file: the font database reads
# every character of every face it is given while the program starts, and
# the files are mapped for as long as it runs. Devanagari text, should any
# come, is drawn by the system's fallback font. Without hb-subset the files
# are embedded whole, with a warning.
function(orvapp_embedded_poppins_fonts folder output_folder out)
  orvapp_find_poppins_fonts("${folder}" fonts)
  if(NOT fonts)
    set(${out} "" PARENT_SCOPE)
    return()
  endif()
  find_program(ORVAPP_HB_SUBSET hb-subset)
  if(NOT ORVAPP_HB_SUBSET)
    message(WARNING "hb-subset is missing: run scripts/setup. The Poppins fonts are embedded whole, "
      "which makes start-up slower.")
    set(${out} "${fonts}" PARENT_SCOPE)
    return()
  endif()
  set(made "")
  foreach(font IN LISTS fonts)
    get_filename_component(name "${font}" NAME)
    set(result "${output_folder}/${name}")
    add_custom_command(OUTPUT "${result}"
      COMMAND "${CMAKE_COMMAND}" -E make_directory "${output_folder}"
      COMMAND "${ORVAPP_HB_SUBSET}" "--unicodes=*" "--unicodes-=900-97F,1CD0-1CFF,A8E0-A8FF"
        "--layout-features=*" "--name-IDs=*" "--name-languages=*" --notdef-outline
        "--output-file=${result}" "${font}"
      DEPENDS "${font}"
      COMMENT "Leaving the Devanagari script out of ${name}"
      VERBATIM)
    list(APPEND made "${result}")
  endforeach()
  set(${out} "${made}" PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE AND DEFINED FONT_DIR)
  orvapp_find_poppins_fonts("${FONT_DIR}" found)
endif()
