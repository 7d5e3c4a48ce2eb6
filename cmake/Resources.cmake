# Generated resources: the PiPL, the pictures, icons and cursors (Windows resource
# script inputs) and the built-in pictures as C++ arrays (native build), all
# written by tools/resgen/resgen.py into the build tree.
find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(LUSTRATA_RESOURCE_DIR ${CMAKE_BINARY_DIR}/generated/resources)
set(LUSTRATA_RESGEN ${CMAKE_SOURCE_DIR}/tools/resgen/resgen.py)
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(LUSTRATA_RESOURCE_ARCH x64)
else()
  set(LUSTRATA_RESOURCE_ARCH x86)
endif()

set(LUSTRATA_RESOURCE_FILES)
foreach(name pipl.bin icon148.ico builtin_picture_data.h)
  list(APPEND LUSTRATA_RESOURCE_FILES ${LUSTRATA_RESOURCE_DIR}/${name})
endforeach()
foreach(number 126 127 131 144 204 206 207)
  list(APPEND LUSTRATA_RESOURCE_FILES ${LUSTRATA_RESOURCE_DIR}/bitmap${number}.bmp)
endforeach()
# The main dialog's art (tools/resgen/dialog_art.py): face, slider tracks and
# thumb, toggle states, light pads, decorations, button pictures; the knob
# icon and the hand cursors.
foreach(number 239 120 125 136 139 129 133 140 137 221 138 142 130 135 218 219 240 122
               148 149 150 151 234 235 236 237 238 223 224 225 228)
  list(APPEND LUSTRATA_RESOURCE_FILES ${LUSTRATA_RESOURCE_DIR}/bitmap${number}.bmp)
endforeach()
# The same art drawn at 1.5x and 2x, numbered + 1000 and + 2000.
foreach(number 239 120 125 136 139 129 133 140 137 221 138 142 130 135 218 219 240 122
               148 149 150 151 234 235 236 237 238 223 224 225 228)
  math(EXPR number15 "${number} + 1000")
  math(EXPR number20 "${number} + 2000")
  list(APPEND LUSTRATA_RESOURCE_FILES ${LUSTRATA_RESOURCE_DIR}/bitmap${number15}.bmp
       ${LUSTRATA_RESOURCE_DIR}/bitmap${number20}.bmp)
endforeach()
foreach(name icon122.ico cursor107.cur cursor108.cur)
  list(APPEND LUSTRATA_RESOURCE_FILES ${LUSTRATA_RESOURCE_DIR}/${name})
endforeach()

add_custom_command(
  OUTPUT ${LUSTRATA_RESOURCE_FILES}
  COMMAND Python3::Interpreter ${LUSTRATA_RESGEN} --out ${LUSTRATA_RESOURCE_DIR} --arch ${LUSTRATA_RESOURCE_ARCH}
  DEPENDS ${LUSTRATA_RESGEN} ${CMAKE_SOURCE_DIR}/tools/resgen/bitmaps.py ${CMAKE_SOURCE_DIR}/tools/resgen/dialog_art.py
  COMMENT "Generating the module's resources"
  VERBATIM)
add_custom_target(lustrata_resources DEPENDS ${LUSTRATA_RESOURCE_FILES})

if(NOT WIN32)
  # The native build embeds the built-in pictures.
  set(LUSTRATA_GENERATED_SOURCES ${LUSTRATA_RESOURCE_DIR}/builtin_picture_data.h)
  set_source_files_properties(${CMAKE_SOURCE_DIR}/src/resources/builtin_pictures_portable.cpp PROPERTIES
    INCLUDE_DIRECTORIES ${LUSTRATA_RESOURCE_DIR}
    OBJECT_DEPENDS ${LUSTRATA_RESOURCE_DIR}/builtin_picture_data.h)
endif()
