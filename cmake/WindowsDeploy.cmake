# bresk_install_windows_program(target)
#
# Installs a Windows Qt program built with mingw-w64 into the root of the
# install prefix together with exactly what it needs to run on a PC that has
# nothing else: the Qt libraries it links, the qwindows platform plugin, the
# qwindowsvistastyle style plugin, the compiler's run-time libraries that Qt
# links, the audio libraries' DLLs with their licence texts
# (licenses/mpg123.txt, licenses/lame.txt…; audio/CMakeLists.txt), and
# Qt's Russian translation beside the program, where the program looks for
# it first. The libraries are installed stripped.
#
#   cmake --install <build> --prefix <folder> --strip
#
# fills <folder> with one self-contained program folder.
#
# bresk_qt_russian_translation(out): the path of Qt's qtbase_ru.qm, for a
# test program that needs it beside it too.
include_guard(GLOBAL)

# licenses/<name>.txt for share/licenses/<name>/<file> of the audio kit.
function(bresk_licence_name out licence)
  get_filename_component(folder "${licence}" DIRECTORY)
  get_filename_component(name "${folder}" NAME)
  set(${out} "${name}.txt" PARENT_SCOPE)
endfunction()

# The compiler's own copy of a run-time library, as the linker would take it.
function(_bresk_mingw_runtime_dll out name)
  execute_process(
    COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${name}
    OUTPUT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${found}" OR NOT EXISTS "${found}")
    message(FATAL_ERROR "${CMAKE_CXX_COMPILER} knows no ${name}: the Qt libraries need it beside the program")
  endif()
  get_filename_component(found "${found}" REALPATH)
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# Qt's Russian translation: in the kit, else the host Qt's (the .qm files
# are the same on every system).
function(bresk_qt_russian_translation out)
  get_filename_component(kit "${Qt6_DIR}/../../.." ABSOLUTE)
  find_file(BRESK_QTBASE_RU qtbase_ru.qm
    PATHS "${kit}/translations" /usr/share/qt6/translations
    NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  if(NOT BRESK_QTBASE_RU)
    message(FATAL_ERROR "qtbase_ru.qm not found in ${kit}/translations or /usr/share/qt6/translations "
      "(Debian: qt6-translations-l10n): without it Qt's own buttons speak English")
  endif()
  set(${out} "${BRESK_QTBASE_RU}" PARENT_SCOPE)
endfunction()

# The file of an imported Qt library or plugin, in its release build.
function(_bresk_qt_file out target)
  foreach(property IMPORTED_LOCATION_RELEASE IMPORTED_LOCATION)
    get_target_property(location ${target} ${property})
    if(location)
      set(${out} "${location}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "The Qt kit has no file for ${target}")
endfunction()

function(bresk_install_windows_program target)
  if(NOT MINGW)
    message(FATAL_ERROR "bresk_install_windows_program() knows the run-time of mingw-w64 only")
  endif()
  install(TARGETS ${target} RUNTIME DESTINATION .)

  # folder|file pairs, the folder relative to the program's.
  set(libraries "")
  foreach(entry .|Core .|Gui .|Widgets platforms|QWindowsIntegrationPlugin
      styles|QWindowsVistaStylePlugin)
    string(REPLACE "|" ";" entry "${entry}")
    list(GET entry 0 folder)
    list(GET entry 1 qt_target)
    _bresk_qt_file(file Qt6::${qt_target})
    list(APPEND libraries "${folder}|${file}")
  endforeach()
  foreach(name libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    _bresk_mingw_runtime_dll(file ${name})
    list(APPEND libraries ".|${file}")
  endforeach()
  foreach(dll IN LISTS BRESK_AUDIO_DLLS)
    list(APPEND libraries ".|${dll}")
  endforeach()

  # Each library gets a stripped copy in the build folder, which is what
  # is installed: the compiler's libstdc++ alone is 23 MB with its symbols.
  set(stripped_dir "${CMAKE_CURRENT_BINARY_DIR}/${target}-deploy")
  set(stripped "")
  foreach(entry IN LISTS libraries)
    string(REPLACE "|" ";" entry "${entry}")
    list(GET entry 0 folder)
    list(GET entry 1 source)
    get_filename_component(name "${source}" NAME)
    set(copy "${stripped_dir}/${folder}/${name}")
    add_custom_command(OUTPUT "${copy}"
      COMMAND ${CMAKE_COMMAND} -E make_directory "${stripped_dir}/${folder}"
      COMMAND ${CMAKE_STRIP} --strip-unneeded -o "${copy}" "${source}"
      DEPENDS "${source}"
      COMMENT "Stripping ${name}"
      VERBATIM)
    list(APPEND stripped "${copy}")
    install(FILES "${copy}" DESTINATION "${folder}")
  endforeach()
  add_custom_target(${target}_deploy_libraries ALL DEPENDS ${stripped})

  bresk_qt_russian_translation(translation)
  install(FILES "${translation}" DESTINATION .)
  foreach(licence IN LISTS BRESK_AUDIO_LICENCES)
    bresk_licence_name(name "${licence}")
    install(FILES "${licence}" DESTINATION licenses RENAME ${name})
  endforeach()
endfunction()
