# Run by cpack before it packs: the staged entry names the staging directory, which no user
# has; the archive's entry starts ovelle from PATH instead (~/.local/bin once unpacked there).
if(NOT CPACK_GENERATOR STREQUAL "TGZ")
    return()  # a package's entry names the installed program
endif()
set(entry_file "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/${CPACK_OVELLE_DESKTOP_ENTRY}")
file(READ "${entry_file}" entry)
# The actions' Exec lines start with the same program and keep their options.
string(REGEX MATCH "\nExec=[^\n]*" staged_exec "${entry}")
string(REPLACE "${staged_exec}" "\nExec=ovelle" entry "${entry}")
string(REGEX REPLACE "\nTryExec=[^\n]*" "\nTryExec=ovelle" entry "${entry}")
file(WRITE "${entry_file}" "${entry}")
