# bresk_embed_version(target [DESCRIPTION text])
#
# Gives a Windows executable the program's version resource, made from the
# one version number of project(). Other systems have no version resource:
# there the program knows its version as a constant (bresk_version). Call it
# in the directory that creates the target. DESCRIPTION defaults to the
# program's name.
include_guard(GLOBAL)

set(BRESK_VERSION_CMAKE_DIR "${CMAKE_CURRENT_LIST_DIR}")

# String tables: US English and Russian; both hold the same entries.
set(BRESK_VERSION_LANGUAGES 040904E4 041904E3)
set(BRESK_PROGRAM_NAME "Бреск 5. Конфигуратор")

function(_bresk_version_entries out description)
  set(${out}
    "FileDescription=${description}"
    "FileVersion=${CMAKE_PROJECT_VERSION}"
    "ProductName=${BRESK_PROGRAM_NAME}"
    "ProductVersion=${CMAKE_PROJECT_VERSION}"
    PARENT_SCOPE)
endfunction()

# "2.0.1.15" -> "2,0,1,15", missing numbers as 0.
function(_bresk_rc_version out)
  string(REPLACE "." ";" numbers "${CMAKE_PROJECT_VERSION}")
  list(LENGTH numbers count)
  while(count LESS 4)
    list(APPEND numbers 0)
    math(EXPR count "${count} + 1")
  endwhile()
  list(JOIN numbers "," joined)
  set(${out} "${joined}" PARENT_SCOPE)
endfunction()

# Writes the version resource script for the entries to rc_file.
function(_bresk_write_version_rc rc_file entries)
  set(BRESK_RC_TABLES "")
  set(translations "")
  foreach(language IN LISTS BRESK_VERSION_LANGUAGES)
    string(APPEND BRESK_RC_TABLES "    BLOCK \"${language}\"\n    BEGIN\n")
    foreach(entry IN LISTS entries)
      string(FIND "${entry}" "=" eq)
      string(SUBSTRING "${entry}" 0 ${eq} key)
      math(EXPR valueStart "${eq} + 1")
      string(SUBSTRING "${entry}" ${valueStart} -1 value)
      string(REPLACE "\"" "\"\"" value "${value}")
      string(APPEND BRESK_RC_TABLES "      VALUE \"${key}\", \"${value}\"\n")
    endforeach()
    string(APPEND BRESK_RC_TABLES "    END\n")
    string(SUBSTRING "${language}" 0 4 languageId)
    string(SUBSTRING "${language}" 4 4 codePage)
    math(EXPR codePage "0x${codePage}")
    list(APPEND translations "0x${languageId}, ${codePage}")
  endforeach()
  list(JOIN translations ", " BRESK_RC_TRANSLATIONS)
  _bresk_rc_version(BRESK_RC_VERSION)
  configure_file("${BRESK_VERSION_CMAKE_DIR}/version.rc.in" "${rc_file}" @ONLY)
endfunction()

# bresk_program_version_rc(rc_file [DESCRIPTION text]): the version resource
# script of a program of this project, also for tests that compile it.
function(bresk_program_version_rc rc_file)
  cmake_parse_arguments(V "" "DESCRIPTION" "" ${ARGN})
  if(NOT V_DESCRIPTION)
    set(V_DESCRIPTION "${BRESK_PROGRAM_NAME}")
  endif()
  _bresk_version_entries(entries "${V_DESCRIPTION}")
  _bresk_write_version_rc("${rc_file}" "${entries}")
endfunction()

function(bresk_embed_version target)
  if(WIN32)
    set(rc "${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc")
    bresk_program_version_rc("${rc}" ${ARGN})
    target_sources(${target} PRIVATE "${rc}")
  endif()
endfunction()
