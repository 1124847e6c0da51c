# bresk_embed_version(target [DESCRIPTION text])
#
# Gives an executable the program's version resource, made from the one
# version number of project(): a VERSIONINFO resource on Windows, and the
# same resource in the ELF section ".rsrc_version" elsewhere, where
# bresk::ReadVersionStrings finds it too. Call it in the directory that
# creates the target. DESCRIPTION defaults to the program's name.
include_guard(GLOBAL)

set(BRESK_VERSION_CMAKE_DIR "${CMAKE_CURRENT_LIST_DIR}")

# String tables: US English and Russian; both hold the same entries.
set(BRESK_VERSION_LANGUAGES 040904E4 041904E3)
set(BRESK_PROGRAM_NAME "Бреск 5. Конфигуратор")

# The build tool that writes the resource where there is no resource
# compiler: bresk_version_note source|binary OUTPUT VERSION LANGUAGES KEY=VALUE...
if(NOT WIN32)
  add_executable(bresk_version_note
    "${CMAKE_CURRENT_LIST_DIR}/../ui/version/VersionNoteTool.cpp")
  target_link_libraries(bresk_version_note PRIVATE bresk_device)
endif()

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

function(_bresk_embed_rc target entries)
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
  set(rc "${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc")
  configure_file("${BRESK_VERSION_CMAKE_DIR}/version.rc.in" "${rc}" @ONLY)
  target_sources(${target} PRIVATE "${rc}")
endfunction()

function(_bresk_embed_elf_section target entries)
  set(source "${CMAKE_CURRENT_BINARY_DIR}/${target}_version_note.cpp")
  list(JOIN BRESK_VERSION_LANGUAGES "," languages)
  # Rewritten only when the entries change, so that the source is remade then.
  set(stamp "${CMAKE_CURRENT_BINARY_DIR}/${target}_version_note.entries")
  file(CONFIGURE OUTPUT "${stamp}" CONTENT "${CMAKE_PROJECT_VERSION}\n${languages}\n${entries}\n")
  add_custom_command(OUTPUT "${source}"
    COMMAND bresk_version_note source "${source}" "${CMAKE_PROJECT_VERSION}" "${languages}" ${entries}
    DEPENDS bresk_version_note "${stamp}"
    COMMENT "Version resource of ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE "${source}")
endfunction()

function(bresk_embed_version target)
  cmake_parse_arguments(V "" "DESCRIPTION" "" ${ARGN})
  if(NOT V_DESCRIPTION)
    set(V_DESCRIPTION "${BRESK_PROGRAM_NAME}")
  endif()
  _bresk_version_entries(entries "${V_DESCRIPTION}")
  if(WIN32)
    _bresk_embed_rc(${target} "${entries}")
  else()
    _bresk_embed_elf_section(${target} "${entries}")
  endif()
endfunction()
