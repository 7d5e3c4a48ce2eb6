# The stb picture decoder (Debian package libstb-dev). Its header is copied
# into the build tree so that cross builds can include it as a system header
# without seeing the rest of the build machine's /usr/include.
set(LUSTRATA_STB_DIR /usr/include CACHE PATH "Folder that holds stb/stb_image.h")
if(NOT EXISTS ${LUSTRATA_STB_DIR}/stb/stb_image.h)
  message(FATAL_ERROR "stb_image.h not found in ${LUSTRATA_STB_DIR}/stb (install libstb-dev)")
endif()
set(LUSTRATA_STB_INCLUDE ${CMAKE_BINARY_DIR}/third_party)
file(COPY ${LUSTRATA_STB_DIR}/stb/stb_image.h DESTINATION ${LUSTRATA_STB_INCLUDE}/stb)
target_include_directories(lustrata_core SYSTEM PRIVATE ${LUSTRATA_STB_INCLUDE})
# stb's JPEG transform can overflow int on hostile coefficients; wrapping
# makes that defined and the same on every build (the results are clamped).
set_source_files_properties(${CMAKE_SOURCE_DIR}/src/pictures/stb_pictures.cpp PROPERTIES COMPILE_OPTIONS -fwrapv)
