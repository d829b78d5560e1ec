# What every build for a disc shares: the two SDKs' Qt and libjpeg-turbo (scripts/sdk-recipe.sh
# hands this file to CMake with -C) and the two disc programs (cmake/use-sdk.cmake includes it).
# It holds cache entries only, so that it serves both ways.

# Each function and datum in a section of its own, so that a disc program's link drops what the
# program does not use.
set(LAUNCHER_DISC_SECTION_FLAGS "-ffunction-sections -fdata-sections" CACHE STRING
    "The compiler's flags of every build for a disc")

# Qt is built and used as if for another machine: its build tools (moc, rcc, uic, qdbusxml2cpp)
# are Debian's own of the same version, run on this machine, and are not built a second time.
set(QT_HOST_PATH /usr CACHE PATH "")
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH "")
set(QT_BUILD_TOOLS_WHEN_CROSSCOMPILING OFF CACHE BOOL "")
