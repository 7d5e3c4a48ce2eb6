# Generated resources: the PiPL, the pictures and the icon (Windows resource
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

add_custom_command(
  OUTPUT ${LUSTRATA_RESOURCE_FILES}
  COMMAND Python3::Interpreter ${LUSTRATA_RESGEN} --out ${LUSTRATA_RESOURCE_DIR} --arch ${LUSTRATA_RESOURCE_ARCH}
  DEPENDS ${LUSTRATA_RESGEN}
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
