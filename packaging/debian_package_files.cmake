# Run by cpack before it packs; for the Debian package only: the manual pages compressed, and
# /usr/share/doc/ovelle with the copyright file and a compressed changelog, as Debian's
# policy has them.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
    return()
endif()
set(usr "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
find_program(GZIP gzip REQUIRED)

file(GLOB pages "${usr}/${CPACK_OVELLE_MANDIR}/*.1")
foreach(page IN LISTS pages)
    execute_process(COMMAND ${GZIP} -9nf "${page}" COMMAND_ERROR_IS_FATAL ANY)
endforeach()

set(doc "${usr}/share/doc/ovelle")
file(READ "${CPACK_OVELLE_LICENSE}" license)
string(REGEX REPLACE "\n\n" "\n.\n" license "${license}")
string(REGEX REPLACE "\n([^\n])" "\n \\1" license "${license}")
file(WRITE "${doc}/copyright"
     "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
     "Upstream-Name: ovelle\n"
     "Source: ${CPACK_DEBIAN_PACKAGE_HOMEPAGE}\n\n"
     "Files: *\n"
     "Copyright: 2026 ${CPACK_PACKAGE_VENDOR}\n"
     "License: MIT\n ${license}\n")
file(REMOVE "${doc}/LICENSE")

# dpkg's changelog form, one entry for this release.
execute_process(COMMAND date -u -R -d "${CPACK_OVELLE_RELEASE_DATE} 12:00:00"
                OUTPUT_VARIABLE stamp OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
file(WRITE "${doc}/changelog"
     "ovelle (${CPACK_PACKAGE_VERSION}) stable; urgency=medium\n\n"
     "  * Release ${CPACK_PACKAGE_VERSION}; see ${CPACK_DEBIAN_PACKAGE_HOMEPAGE}\n\n"
     " -- ${CPACK_DEBIAN_PACKAGE_MAINTAINER}  ${stamp}\n")
execute_process(COMMAND ${GZIP} -9nf "${doc}/changelog" COMMAND_ERROR_IS_FATAL ANY)
