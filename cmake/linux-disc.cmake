# The disc's own Linux program: the launcher alone, statically linked against the SDK that
# scripts/build-linux-sdk makes, so that it starts on any x86-64 desktop with X11 or XWayland and
# glibc 2.34 or later, whatever else the viewer's machine has. Small, because it is read from a
# disc at every start.

set(LAUNCHER_LINUX_PROGRAM_NAME launcher-linux)

include(${CMAKE_CURRENT_LIST_DIR}/use-sdk.cmake)
launcher_use_sdk(${LAUNCHER_LINUX_SDK})

# The SDK's static Qt and libjpeg-turbo come before the system's.
list(PREPEND CMAKE_PREFIX_PATH ${LAUNCHER_LINUX_SDK}/qt ${LAUNCHER_LINUX_SDK}/jpeg)

# Unused functions and data are dropped at link time (cmake/disc-build.cmake), -s strips the symbols; the C++ runtime is
# linked in, as no two desktops have the same. A program at a fixed address needs no relocation
# table (0.6 MB) and touches no page of it while starting: the program and the covers it shows
# come from the same disc, so placing it anywhere in memory would guard against nothing.
add_link_options(-static-libstdc++ -static-libgcc -s -Wl,--gc-sections -Wl,--as-needed -no-pie)
# gold keeps one copy of functions that compiled to the same code (Qt's templates make many),
# 0.4 MB: only functions whose address is never taken, so that no two ever compare equal.
add_link_options(-fuse-ld=gold -Wl,--icf=safe)
set(CMAKE_POSITION_INDEPENDENT_CODE OFF)

# The static Qt has no zstd to decompress resources with.
set(CMAKE_AUTORCC_OPTIONS --no-zstd)
