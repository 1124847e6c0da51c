# Cross build for 64-bit Windows as cmake/mingw-w64-x86_64.cmake, with the
# posix thread model of the same Debian packages: GoogleTest needs
# std::mutex, which the default (win32) thread model lacks. The test
# programs run under Wine (scripts/test-windows-under-wine.sh).
#
# BRESK_MINGW_EXTRA_ROOT names further prefixes holding Windows libraries
# built for this toolchain, such as a cross-built GoogleTest.
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-x86_64.cmake)

set(CMAKE_C_COMPILER ${BRESK_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${BRESK_MINGW_TRIPLET}-g++-posix)

list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES BRESK_MINGW_EXTRA_ROOT)
if(BRESK_MINGW_EXTRA_ROOT)
  list(APPEND CMAKE_FIND_ROOT_PATH ${BRESK_MINGW_EXTRA_ROOT})
endif()
