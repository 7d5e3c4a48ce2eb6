# The stb picture decoder (Debian package libstb-dev). Its header is copied
# into the build tree so that cross builds can include it as a system header
# without seeing the rest of the build machine's /usr/include.
set(LUSTRATA_STB_DIR /usr/include CACHE PATH "Folder that holds stb/stb_image.h")
if(NOT EXISTS ${LUSTRATA_STB_DIR}/stb/stb_image.h)
  message(FATAL_ERROR "stb_image.h not found in ${LUSTRATA_STB_DIR}/stb (install libstb-dev)")
endif()
set(LUSTRATA_STB_INCLUDE ${CMAKE_BINARY_DIR}/third_party)
# Two fixes are made to the copy, for damaged JPEG data: the bit refill
# stops once the decoder has taken more bits than it holds (it shifted by 32
# or more), and a Huffman code whose symbol index falls outside the table
# (an undefined or inconsistent table) is refused instead of read past it.
file(READ ${LUSTRATA_STB_DIR}/stb/stb_image.h LUSTRATA_STB_TEXT)
function(lustrata_patch_stb line fix)
  string(FIND "${LUSTRATA_STB_TEXT}" "${line}" at)
  if(at LESS 0)
    message(FATAL_ERROR "stb_image.h in ${LUSTRATA_STB_DIR}/stb is not the version the fixes here are made to")
  endif()
  string(REPLACE "${line}" "${fix}" patched "${LUSTRATA_STB_TEXT}")
  set(LUSTRATA_STB_TEXT "${patched}" PARENT_SCOPE)
endfunction()
set(LUSTRATA_STB_REFILL "      j->code_buffer |= b << (24 - j->code_bits);")
lustrata_patch_stb("${LUSTRATA_STB_REFILL}"
                   "      if (j->code_bits < 0) return; /* bits overrun: damaged data */\n${LUSTRATA_STB_REFILL}")
set(LUSTRATA_STB_SYMBOL "   c = ((j->code_buffer >> (32 - k)) & stbi__bmask[k]) + h->delta[k];")
lustrata_patch_stb("${LUSTRATA_STB_SYMBOL}"
                   "${LUSTRATA_STB_SYMBOL}\n   if (c < 0 || c >= 256) return -1; /* no symbol: damaged table */")
set(LUSTRATA_STB_OLD "")
if(EXISTS ${LUSTRATA_STB_INCLUDE}/stb/stb_image.h)
  file(READ ${LUSTRATA_STB_INCLUDE}/stb/stb_image.h LUSTRATA_STB_OLD)
endif()
if(NOT LUSTRATA_STB_OLD STREQUAL LUSTRATA_STB_TEXT)
  file(WRITE ${LUSTRATA_STB_INCLUDE}/stb/stb_image.h "${LUSTRATA_STB_TEXT}")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${LUSTRATA_STB_DIR}/stb/stb_image.h)
target_include_directories(lustrata_core SYSTEM PRIVATE ${LUSTRATA_STB_INCLUDE})
# stb's JPEG transform can overflow int on hostile coefficients; wrapping
# makes that defined and the same on every build (the results are clamped).
set_source_files_properties(${CMAKE_SOURCE_DIR}/src/pictures/stb_pictures.cpp PROPERTIES COMPILE_OPTIONS -fwrapv)
