# Embeds the theme's fonts (Roboto, Material Icons) and the icon codepoint table
# into a generated resource file when the Debian packages are installed.
# Nothing is committed; without the packages the program falls back to DejaVu Sans.

set(TORVAN_ROBOTO_DIRS
  /usr/share/fonts/truetype/roboto/unhinted/RobotoTTF
  /usr/share/fonts/truetype/roboto/unhinted
  /usr/share/fonts/truetype/roboto/hinted
  /usr/share/fonts/truetype/roboto)
set(TORVAN_ICON_FONT_DIRS /usr/share/fonts/truetype/material-design-icons-iconfont)
set(TORVAN_ICON_CODEPOINT_DIRS /usr/share/fonts-material-design-icons-iconfont/scss)

set(TORVAN_FONT_ENTRIES "")
# Only the weights the theme uses: 400, 500, 700 and 900.
foreach(weight Regular Medium Bold Black)
  find_file(TORVAN_ROBOTO_${weight} Roboto-${weight}.ttf PATHS ${TORVAN_ROBOTO_DIRS} NO_DEFAULT_PATH)
  if(TORVAN_ROBOTO_${weight})
    string(APPEND TORVAN_FONT_ENTRIES "    <file alias=\"Roboto-${weight}.ttf\">${TORVAN_ROBOTO_${weight}}</file>\n")
  endif()
endforeach()
find_file(TORVAN_MATERIAL_ICONS MaterialIcons-Regular.ttf PATHS ${TORVAN_ICON_FONT_DIRS} NO_DEFAULT_PATH)
if(TORVAN_MATERIAL_ICONS)
  string(APPEND TORVAN_FONT_ENTRIES "    <file alias=\"MaterialIcons-Regular.ttf\">${TORVAN_MATERIAL_ICONS}</file>\n")
endif()
find_file(TORVAN_MATERIAL_CODEPOINTS _variables.scss PATHS ${TORVAN_ICON_CODEPOINT_DIRS} NO_DEFAULT_PATH)
if(TORVAN_MATERIAL_CODEPOINTS)
  string(APPEND TORVAN_FONT_ENTRIES "    <file alias=\"material-icons-codepoints.scss\">${TORVAN_MATERIAL_CODEPOINTS}</file>\n")
endif()
if(NOT TORVAN_ROBOTO_Regular OR NOT TORVAN_MATERIAL_ICONS)
  message(STATUS "Roboto or Material Icons not found: the theme falls back to the system fonts")
endif()

set(TORVAN_FONTS_QRC ${CMAKE_CURRENT_BINARY_DIR}/torvan_fonts.qrc)
configure_file(${CMAKE_CURRENT_LIST_DIR}/torvan_fonts.qrc.in ${TORVAN_FONTS_QRC} @ONLY)
