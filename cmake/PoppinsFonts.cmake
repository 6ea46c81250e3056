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

if(CMAKE_SCRIPT_MODE_FILE AND DEFINED FONT_DIR)
  orvapp_find_poppins_fonts("${FONT_DIR}" found)
endif()
