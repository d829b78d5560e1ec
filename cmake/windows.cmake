# The Windows build: one self-contained launcher.exe, statically linked against the SDK that
# scripts/build-windows-sdk makes, small because it is read from a disc at every start.
# Tests run under Wine.

include(${CMAKE_CURRENT_LIST_DIR}/use-sdk.cmake)
launcher_use_sdk(${LAUNCHER_WINDOWS_SDK})

# Unused functions and data are dropped at link time (cmake/disc-build.cmake); -s strips the
# symbols.
add_link_options(-static -s -Wl,--gc-sections)

# No link-time optimisation: Debian 12's mingw-w64 GCC 12 stops with an internal compiler error
# (binds_to_current_def_p) when it optimises the launcher together with Qt.

# Debian's rcc compresses with zstd by default, which the static Qt does not decompress.
set(CMAKE_AUTORCC_OPTIONS --no-zstd)

# Cross-built programs run under Wine, in a Wine prefix of the build's own.
set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/tests/windows/wine-run)

# The GUI program: no console window, the disc icon and version information; run from swap when
# started from a disc.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
function(launcher_windows_program target)
  set(rc ${CMAKE_BINARY_DIR}/launcher.rc)
  configure_file(${PROJECT_SOURCE_DIR}/resources/launcher.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
  set_target_properties(${target} PROPERTIES WIN32_EXECUTABLE ON)
  add_custom_command(TARGET ${target} POST_BUILD
                     COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/cmake/run-from-swap.py
                             $<TARGET_FILE:${target}>
                     VERBATIM)
endfunction()

# GoogleTest from Debian's sources, built with the cross compiler.
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
