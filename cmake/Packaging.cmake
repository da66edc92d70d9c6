# Installs the programs with the desktop entry, hicolor icons and AppStream metainfo of the window,
# and describes the Debian package that `cpack -G DEB` builds from the same install rules.

# The project has no web domain of its own yet: the id and the maintainer address use the reserved
# .example domain, and a distributor with a real one overrides both here.
set(TESSAROLL_APP_ID "example.tessaroll.Tessaroll" CACHE STRING
    "Reverse-DNS id of the desktop entry and the AppStream component")
set(TESSAROLL_MAINTAINER "Tessaroll maintainers <maintainers@tessaroll.example>" CACHE STRING
    "Maintainer line of the Debian package")
set(TESSAROLL_ICON_NAME tessaroll)

# The programs link no shared library of their own, so the installed copies need no run path
# (qt_standard_project_setup gives every executable $ORIGIN/../lib).
foreach(program IN ITEMS tessaroll tessaroll-cli)
    if(TARGET ${program})
        set_target_properties(${program} PROPERTIES INSTALL_RPATH "")
    endif()
endforeach()

if(TESSAROLL_WINDOW)
    set(desktop_file ${PROJECT_BINARY_DIR}/packaging/${TESSAROLL_APP_ID}.desktop)
    set(metainfo_file ${PROJECT_BINARY_DIR}/packaging/${TESSAROLL_APP_ID}.metainfo.xml)
    configure_file(packaging/tessaroll.desktop.in ${desktop_file} @ONLY)
    configure_file(packaging/tessaroll.metainfo.xml.in ${metainfo_file} @ONLY)
    install(FILES ${desktop_file} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES ${metainfo_file} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

    # The theme's icons are the window's own icon pictures, written out as PNG at build time by
    # tools/icon_export.
    set(icon_files)
    foreach(icon IN ITEMS "icon;32" "icon-large;256")
        list(GET icon 0 resource)
        list(GET icon 1 size)
        set(icon_dir ${PROJECT_BINARY_DIR}/packaging/icons/${size}x${size}/apps)
        set(icon_file ${icon_dir}/${TESSAROLL_ICON_NAME}.png)
        add_custom_command(OUTPUT ${icon_file}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${icon_dir}
            COMMAND icon_export :/pictures/${resource} ${size} ${icon_file}
            DEPENDS icon_export
            COMMENT "Writing the ${size}x${size} program icon"
            VERBATIM)
        install(FILES ${icon_file} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
        list(APPEND icon_files ${icon_file})
    endforeach()
    add_custom_target(tessaroll_icons ALL DEPENDS ${icon_files})
endif()

# The licence, where Debian keeps every package's: /usr/share/doc/<package>/copyright.
install(FILES packaging/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tessaroll)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tessaroll)
set(CPACK_PACKAGE_VENDOR "Tessaroll maintainers")
set(CPACK_PACKAGE_CONTACT ${TESSAROLL_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Tessaroll turns autotile artwork drawn for the RPG Maker editors (RPG Maker\n"
    "XP autotiles, RPG Maker 2000/2003 chipsets, Sim RPG Maker tilesets, or\n"
    "pictures of ready 8x6 blocks) into a 54-tile tileset (.tst, the tk3 format)\n"
    "for the RPG Toolkit.\n"
    "\n"
    "The package holds the window, tessaroll, and the command-line converter,\n"
    "tessaroll-cli.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
# dpkg-shlibdeps finds the Qt, libpng and C++ runtime packages the programs link; the window
# also needs a Qt platform plugin, which nothing links.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window's fonts too: Tahoma (from Wine), and Liberation Sans and Serif with the widths of Arial
# and Times New Roman, so its texts fit their boxes.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-wine, fonts-liberation2")
include(CPack)
