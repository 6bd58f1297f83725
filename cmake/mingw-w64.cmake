# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-builds for Windows with Debian's mingw-w64; the posix flavour has std::thread.
# KOVANTI_WINDOWS_ARCH picks the processor: i686 (the default, 32-bit like EchoLink) or x86_64.
set(KOVANTI_WINDOWS_ARCH "i686" CACHE STRING "Windows processor: i686 or x86_64")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KOVANTI_WINDOWS_ARCH)
set(triple ${KOVANTI_WINDOWS_ARCH}-w64-mingw32)
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${KOVANTI_WINDOWS_ARCH})
set(CMAKE_C_COMPILER ${triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triple}-g++-posix)
set(CMAKE_RC_COMPILER ${triple}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
