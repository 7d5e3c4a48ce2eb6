# The stb picture decoder (Debian package libstb-dev). Its header is copied
# into the build tree so that cross builds can include it as a system header
# without seeing the rest of the build machine's /usr/include.
set(LUSTRATA_STB_DIR /usr/include CACHE PATH "Folder that holds stb/stb_image.h")
if(NOT EXISTS ${LUSTRATA_STB_DIR}/stb/stb_image.h)
  message(FATAL_ERROR "stb_image.h not found in ${LUSTRATA_STB_DIR}/stb (install libstb-dev)")
endif()
set(LUSTRATA_STB_INCLUDE ${CMAKE_BINARY_DIR}/third_party)
# One fix is made to the copy: on damaged entropy-coded data the JPEG reader
# can take more bits than it holds, and its next refill then shifts by 32 or
# more. The refill stops instead; the decoder then reports the damage.
file(READ ${LUSTRATA_STB_DIR}/stb/stb_image.h LUSTRATA_STB_TEXT)
set(LUSTRATA_STB_REFILL "      j->code_buffer |= b << (24 - j->code_bits);")
string(FIND "${LUSTRATA_STB_TEXT}" "${LUSTRATA_STB_REFILL}" LUSTRATA_STB_AT)
if(LUSTRATA_STB_AT LESS 0)
  message(FATAL_ERROR "stb_image.h in ${LUSTRATA_STB_DIR}/stb is not the version whose JPEG refill is fixed here")
endif()
string(REPLACE "${LUSTRATA_STB_REFILL}"
       "      if (j->code_bits < 0) return; /* bits overrun: damaged data */\n${LUSTRATA_STB_REFILL}"
       LUSTRATA_STB_TEXT "${LUSTRATA_STB_TEXT}")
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
