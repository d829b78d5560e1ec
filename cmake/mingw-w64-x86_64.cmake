# Cross-building for 64-bit Windows with Debian's mingw-w64 (posix thread model).
#
# Used for the project and for building the Windows SDK (static Qt and libjpeg-turbo,
# scripts/build-windows-sdk). LAUNCHER_WINDOWS_SDK names the SDK folder; its qt/ and jpeg/
# prefixes are searched like the mingw sysroot.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

set(_mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${_mingw}-windres)
# gcc-ar / gcc-ranlib index link-time-optimisation objects as well as plain ones.
set(CMAKE_AR ${_mingw}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${_mingw}-gcc-ranlib-posix CACHE FILEPATH "")

if(NOT LAUNCHER_WINDOWS_SDK AND DEFINED ENV{LAUNCHER_WINDOWS_SDK})
  set(LAUNCHER_WINDOWS_SDK $ENV{LAUNCHER_WINDOWS_SDK})
endif()
# try_compile projects see the same SDK.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES LAUNCHER_WINDOWS_SDK)

set(CMAKE_FIND_ROOT_PATH /usr/${_mingw})
if(LAUNCHER_WINDOWS_SDK)
  list(APPEND CMAKE_FIND_ROOT_PATH ${LAUNCHER_WINDOWS_SDK}/qt ${LAUNCHER_WINDOWS_SDK}/jpeg)
  list(APPEND CMAKE_PREFIX_PATH ${LAUNCHER_WINDOWS_SDK}/qt ${LAUNCHER_WINDOWS_SDK}/jpeg)
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
