# Lays out the browser build's packed files: the game's data files (not the code that shares their
# folders) under /content, and the fonts at the system path the game reads them from.
file(GLOB_RECURSE files RELATIVE ${SRC} ${SRC}/*.json ${SRC}/*.png ${SRC}/*.wav ${SRC}/*.ttf)
foreach(f ${files})
  get_filename_component(d ${DST}/content/${f} DIRECTORY)
  file(MAKE_DIRECTORY ${d})
  file(COPY_FILE ${SRC}/${f} ${DST}/content/${f})
endforeach()
set(fonts /usr/share/fonts/truetype/dejavu)
file(MAKE_DIRECTORY ${DST}${fonts})
foreach(f DejaVuSans.ttf DejaVuSans-Bold.ttf)
  file(COPY_FILE ${fonts}/${f} ${DST}${fonts}/${f})
endforeach()
