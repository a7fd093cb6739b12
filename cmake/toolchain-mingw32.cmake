# Cross build of the 32-bit Windows console program with mingw-w64; the
# tests run the .exe files under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(TOLVCTL_MINGW_PREFIX i686-w64-mingw32)
# The win32 thread model: the posix one links winpthreads, which imports
# functions that Windows XP lacks. GoogleTest gets the one thing it misses
# there from tests/win32/gtest-custom.
set(CMAKE_C_COMPILER ${TOLVCTL_MINGW_PREFIX}-gcc-win32)
set(CMAKE_CXX_COMPILER ${TOLVCTL_MINGW_PREFIX}-g++-win32)
set(CMAKE_RC_COMPILER ${TOLVCTL_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${TOLVCTL_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(TOLVCTL_WINE wine REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${TOLVCTL_WINE})
