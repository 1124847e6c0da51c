# Puts the Windows program and everything it needs to run into one folder
# that can be copied to a PC as it is:
#
#   cmake -D BUILD_DIR=build-windows-msvc [-D DEPLOY_DIR=folder] -P cmake/deploy-windows.cmake
#
# BUILD_DIR is a build folder of the windows-msvc or windows-mingw preset;
# DEPLOY_DIR defaults to BUILD_DIR/deploy. The folder receives the program,
# the Qt libraries, plugins and compiler run-time that windeployqt picks,
# the audio libraries' DLLs with their licence texts (licenses/mpg123.txt,
# licenses/lame.txt…), and Qt's
# Russian translation qtbase_ru.qm beside the program, where the program
# looks for it first (without it Qt's own dialogs speak English).
cmake_minimum_required(VERSION 3.25)

if(NOT BUILD_DIR)
  message(FATAL_ERROR "Name the build folder: cmake -D BUILD_DIR=build-windows-msvc -P ${CMAKE_CURRENT_LIST_FILE}")
endif()
get_filename_component(BUILD_DIR "${BUILD_DIR}" ABSOLUTE)
if(NOT DEPLOY_DIR)
  set(DEPLOY_DIR "${BUILD_DIR}/deploy")
endif()

# Visual Studio keeps the Release program in its own folder; MinGW builds
# one configuration beside the project files.
set(program "")
foreach(candidate "${BUILD_DIR}/app/Release/bresk5-configurator.exe" "${BUILD_DIR}/app/bresk5-configurator.exe")
  if(EXISTS "${candidate}")
    set(program "${candidate}")
    break()
  endif()
endforeach()
if(NOT program)
  message(FATAL_ERROR "No bresk5-configurator.exe in ${BUILD_DIR}/app: build it first (cmake --build --preset ...)")
endif()

# The Qt kit the build used: Qt6_DIR is <kit>/lib/cmake/Qt6.
file(STRINGS "${BUILD_DIR}/CMakeCache.txt" qt_dir_entry REGEX "^Qt6_DIR:PATH=")
string(REGEX REPLACE "^Qt6_DIR:PATH=" "" qt_cmake_dir "${qt_dir_entry}")
get_filename_component(qt_kit "${qt_cmake_dir}/../../.." ABSOLUTE)
find_program(windeployqt NAMES windeployqt windeployqt6 PATHS "${qt_kit}/bin" NO_DEFAULT_PATH)
if(NOT windeployqt)
  message(FATAL_ERROR "windeployqt not found in ${qt_kit}/bin: is ${BUILD_DIR} a Qt 6 build?")
endif()
set(translation "${qt_kit}/translations/qtbase_ru.qm")
if(NOT EXISTS "${translation}")
  message(FATAL_ERROR "${translation} not found: install the Qt kit with its translations")
endif()

# The audio libraries, as the build found them.
include("${CMAKE_CURRENT_LIST_DIR}/WindowsDeploy.cmake")
foreach(entry BRESK_AUDIO_DLLS BRESK_AUDIO_LICENCES)
  file(STRINGS "${BUILD_DIR}/CMakeCache.txt" line REGEX "^${entry}:STRING=")
  string(REGEX REPLACE "^${entry}:STRING=" "" ${entry} "${line}")
  if(NOT ${entry})
    message(FATAL_ERROR "${BUILD_DIR} lists no ${entry}: configure with the folder of the audio libraries for Windows on CMAKE_PREFIX_PATH")
  endif()
endforeach()

file(MAKE_DIRECTORY "${DEPLOY_DIR}/licenses")
file(COPY "${program}" "${translation}" ${BRESK_AUDIO_DLLS} DESTINATION "${DEPLOY_DIR}")
foreach(licence IN LISTS BRESK_AUDIO_LICENCES)
  bresk_licence_name(name "${licence}")
  file(COPY_FILE "${licence}" "${DEPLOY_DIR}/licenses/${name}")
endforeach()
get_filename_component(program_name "${program}" NAME)
# The program loads qtbase_ru.qm itself, so windeployqt's own translations
# would only be dead weight.
execute_process(
  COMMAND "${windeployqt}" --no-translations --compiler-runtime "${DEPLOY_DIR}/${program_name}"
  RESULT_VARIABLE deployed)
if(NOT deployed EQUAL 0)
  message(FATAL_ERROR "windeployqt failed (${deployed})")
endif()
message(STATUS "Ready to copy: ${DEPLOY_DIR}")
