# Builds against an SDK (its static Qt and libjpeg-turbo), with the cache entries every build for
# a disc shares: Qt's host tools and the section flags the SDK was built with too.
include(${CMAKE_CURRENT_LIST_DIR}/disc-build.cmake)
separate_arguments(launcher_section_flags UNIX_COMMAND "${LAUNCHER_DISC_SECTION_FLAGS}")
add_compile_options(${launcher_section_flags})

# A build folder configured with one SDK and then with another (its recipe changed) keeps where
# CMake found the first one's packages (Qt6_DIR, Qt6Core_DIR, ...), and would link the old SDK
# while it is still there. When the SDK changes, those places are forgotten and found again;
# libjpeg-turbo is named outright.
function(launcher_use_sdk sdk)
  if(NOT "$CACHE{LAUNCHER_SDK_IN_USE}" STREQUAL "${sdk}")
    get_cmake_property(cached CACHE_VARIABLES)
    foreach(variable IN LISTS cached)
      if(variable MATCHES "_DIR$")
        unset(${variable} CACHE)
      endif()
    endforeach()
  endif()
  set(LAUNCHER_SDK_IN_USE "${sdk}" CACHE INTERNAL "The SDK this build folder was configured with")
  set(JPEG_INCLUDE_DIR ${sdk}/jpeg/include CACHE PATH "" FORCE)
  set(JPEG_LIBRARY_RELEASE ${sdk}/jpeg/lib/libjpeg.a CACHE FILEPATH "" FORCE)
  set(JPEG_LIBRARY ${sdk}/jpeg/lib/libjpeg.a CACHE FILEPATH "" FORCE)
endfunction()
