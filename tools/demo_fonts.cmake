# Copies the machine's DejaVu fonts into a demo root's /lib under the names the font set loads.
# Run as: cmake -DSOURCE=/usr/share/fonts/truetype/dejavu -DDEST=<root>/lib -P demo_fonts.cmake
# A missing source file is reported and skipped: the font set treats its slot as a missing font.
# symbols.ttf is DejaVu Sans again: a fallback serves a face only with the same units per em
# (DejaVu's 2048), and Sans covers what Mono and Bold lack. No emoji or icon font is copied.
set(FONT_NAMES
  sans.ttf DejaVuSans.ttf
  mono.ttf DejaVuSansMono.ttf
  bold.ttf DejaVuSans-Bold.ttf
  serif.ttf DejaVuSerif.ttf
  serifb.ttf DejaVuSerif-Bold.ttf
  symbols.ttf DejaVuSans.ttf)

file(MAKE_DIRECTORY "${DEST}")
list(LENGTH FONT_NAMES count)
math(EXPR last "${count} - 1")
foreach(i RANGE 0 ${last} 2)
  math(EXPR j "${i} + 1")
  list(GET FONT_NAMES ${i} target)
  list(GET FONT_NAMES ${j} source)
  if(EXISTS "${SOURCE}/${source}")
    file(COPY_FILE "${SOURCE}/${source}" "${DEST}/${target}" ONLY_IF_DIFFERENT)
  else()
    message(STATUS "demo root: ${SOURCE}/${source} not found, /lib/${target} left out")
  endif()
endforeach()
