# What the packages hold and how `cpack` in the build directory makes them: a .deb on Linux,
# a .zip on Windows. The program itself is installed by its platform's CMakeLists.txt.
set(CPACK_PACKAGE_NAME dunmoral)
set(CPACK_PACKAGE_VENDOR "${DUNMORAL_CONTACT_AUTHOR}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "wait until a window with a given title has closed")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)

if(WIN32)
    install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION .)
    set(CPACK_GENERATOR ZIP)
    set(CPACK_SYSTEM_NAME ${CMAKE_SYSTEM_PROCESSOR})
    set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
    if(CMAKE_SIZEOF_VOID_P EQUAL 4)
        set(CPACK_DUNMORAL_EXE_SIZE_CHECK ${DUNMORAL_EXE_SIZE_CHECK})
        set(CPACK_DUNMORAL_EXE_BUDGET_BYTES ${DUNMORAL_EXE_BUDGET_BYTES})
        set(CPACK_DUNMORAL_EXE_MAP ${DUNMORAL_EXE_MAP})
        set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/CheckExeBudget.cmake)
    endif()
    include(CPack)
    return()
endif()

set(DUNMORAL_PACKAGE_CONTACT "${DUNMORAL_CONTACT_AUTHOR} <${DUNMORAL_CONTACT_EMAIL}>")
set(package_dir ${PROJECT_BINARY_DIR}/packaging)
set(doc_dir ${CMAKE_INSTALL_DATAROOTDIR}/doc/dunmoral)

# The manual page, with this build's version; the package holds it gzipped.
set(DUNMORAL_MAN_PAGE ${PROJECT_BINARY_DIR}/man/dunmoral.1)
configure_file(${PROJECT_SOURCE_DIR}/man/dunmoral.1.in ${DUNMORAL_MAN_PAGE} @ONLY)

# The machine-readable copyright file quotes LICENSE: its permission text, one space in front
# of each line and " ." for each empty one.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE license_text)
string(REGEX REPLACE "^.*\n\n(Permission)" "\\1" license_text "${license_text}")
string(STRIP "${license_text}" license_text)
string(REPLACE "\n\n" "\n.\n" license_text "${license_text}")
string(REPLACE "\n" "\n " DUNMORAL_LICENSE_PARAGRAPH " ${license_text}")
configure_file(${PROJECT_SOURCE_DIR}/packaging/deb/copyright.in ${package_dir}/copyright @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/deb/changelog.in ${package_dir}/changelog @ONLY)

# Debian wants manual pages and changelogs compressed with gzip at its highest level, without
# a name or a time stamp in the header.
find_program(GZIP_PROGRAM gzip REQUIRED)
set(gzip_dir ${package_dir}/gzip)
set(gzipped ${gzip_dir}/dunmoral.1.gz ${gzip_dir}/changelog.gz)
add_custom_command(OUTPUT ${gzipped}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${gzip_dir}
    COMMAND ${CMAKE_COMMAND} -E copy ${DUNMORAL_MAN_PAGE} ${package_dir}/changelog ${gzip_dir}
    COMMAND ${GZIP_PROGRAM} -9nf ${gzip_dir}/dunmoral.1 ${gzip_dir}/changelog
    DEPENDS ${DUNMORAL_MAN_PAGE} ${package_dir}/changelog
    COMMENT "gzip the manual page and the changelog")
add_custom_target(dunmoral_package_files ALL DEPENDS ${gzipped})

install(FILES ${gzip_dir}/dunmoral.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/icons/dunmoral.svg
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/scalable/apps)
install(FILES ${package_dir}/copyright ${gzip_dir}/changelog.gz DESTINATION ${doc_dir})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_CONTACT "${DUNMORAL_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION
    "A script runs dunmoral with a window's title. It waits, minimised, until that\n"
    "window has closed or its title has emptied, and then exits. Options let it wait\n"
    "for the window to appear first and give up after a time limit. Without a title\n"
    "it opens a small window in which a title can be typed or taken from a window by\n"
    "clicking it.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${DUNMORAL_CONTACT_WEB}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The toolkit loads its platform plugins at run time, where the library scan cannot see them:
# the X11 one comes with libqt6gui6, the Wayland one with qt6-wayland (Debian 12 and 13) or
# libqt6waylandclient6 (later releases). Without it a Wayland session shows no window.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-wayland | libqt6waylandclient6")
# The interactive window opens its web and e-mail links with xdg-open.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS xdg-utils)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
