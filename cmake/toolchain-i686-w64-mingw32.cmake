# Cross build for 32-bit Windows with mingw-w64.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(LUSTRATA_MINGW_PREFIX i686-w64-mingw32)
# The POSIX thread model: std::thread and std::mutex (which GoogleTest
# needs) exist there; winpthread is linked in statically.
find_program(LUSTRATA_MINGW_GCC NAMES ${LUSTRATA_MINGW_PREFIX}-gcc-posix ${LUSTRATA_MINGW_PREFIX}-gcc REQUIRED)
find_program(LUSTRATA_MINGW_GXX NAMES ${LUSTRATA_MINGW_PREFIX}-g++-posix ${LUSTRATA_MINGW_PREFIX}-g++ REQUIRED)
set(CMAKE_C_COMPILER ${LUSTRATA_MINGW_GCC})
set(CMAKE_CXX_COMPILER ${LUSTRATA_MINGW_GXX})
set(CMAKE_RC_COMPILER ${LUSTRATA_MINGW_PREFIX}-windres)
set(CMAKE_OBJDUMP ${LUSTRATA_MINGW_PREFIX}-objdump CACHE FILEPATH "objdump of the cross toolchain")

set(CMAKE_FIND_ROOT_PATH /usr/${LUSTRATA_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Programs and the module carry their runtime: no libgcc, libstdc++ or
# winpthread DLLs next to them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Test programs run under Wine, with a prefix of their own in the build tree.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../tools/run-wine.sh ${CMAKE_BINARY_DIR}/wineprefix)
