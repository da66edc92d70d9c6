# Installs the programs with the desktop entry, hicolor icons and AppStream metainfo of the window,
# and describes the Debian package that `cpack -G DEB` builds from the same install rules.

# The project has no web domain of its own yet: the id and the maintainer address use the reserved
# .example domain, and a distributor with a real one overrides both here.
set(TESSAROLL_APP_ID "example.tessaroll.Tessaroll" CACHE STRING
    "Reverse-DNS id of the desktop entry and the AppStream component")
set(TESSAROLL_MAINTAINER "Tessaroll maintainers <maintainers@tessaroll.example>" CACHE STRING
    "Maintainer line of the Debian package")
set(TESSAROLL_HOMEPAGE "https://tessaroll.example" CACHE STRING
    "The project's web address, without a / at the end: the package's homepage and the metainfo's, whose screenshot is <address>/docs/screenshot.png")
# The size of docs/screenshot.png, which the metainfo gives with its address.
set(TESSAROLL_SCREENSHOT_WIDTH 589)
set(TESSAROLL_SCREENSHOT_HEIGHT 341)
set(TESSAROLL_ICON_NAME tessaroll)
# The desktop entry is tessaroll.desktop, named after the program rather than the id: where neither
# the user nor the desktop has chosen a default program for a type, GLib and xdg-mime take the first
# of the programs that claim it, in the order of mimeinfo.cache, which sorts them by their desktop
# entry's name. "tessaroll" comes after the image viewers' names (org.gnome.eog, org.kde.gwenview,
# org.xfce.ristretto, eog, feh, gimp, gpicview, ristretto, shotwell-viewer...), so that "Open with
# Tessaroll" is offered for PNG and BMP pictures without making it their default; KDE is told by the
# entry's InitialPreference. The window gives the same name as its desktop file name.
set(TESSAROLL_DESKTOP_ID tessaroll)
# The day of this version's release, in the manual pages; the Debian changelog (packaging/changelog)
# and the AppStream metainfo list every version with its day, and a test checks that they agree.
set(TESSAROLL_RELEASE_DATE 2026-12-18)

# The programs link no shared library of their own, so the installed copies need no run path
# (qt_standard_project_setup gives every executable $ORIGIN/../lib).
foreach(program IN ITEMS tessaroll tessaroll-cli)
    if(TARGET ${program})
        set_target_properties(${program} PROPERTIES INSTALL_RPATH "")
    endif()
endforeach()

if(TESSAROLL_WINDOW)
    target_compile_definitions(tessaroll PRIVATE TESSAROLL_DESKTOP_ID="${TESSAROLL_DESKTOP_ID}")
    set(desktop_file ${PROJECT_BINARY_DIR}/packaging/${TESSAROLL_DESKTOP_ID}.desktop)
    set(metainfo_file ${PROJECT_BINARY_DIR}/packaging/${TESSAROLL_APP_ID}.metainfo.xml)
    configure_file(packaging/tessaroll.desktop.in ${desktop_file} @ONLY)
    configure_file(packaging/tessaroll.metainfo.xml.in ${metainfo_file} @ONLY)
    install(FILES ${desktop_file} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES ${metainfo_file} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

    # The theme's icons: at 32 and 256 pixels the window's own icon pictures, at the theme's other
    # sizes the same design drawn for each (packaging/icons, by tools/draw_pictures), written out as PNG
    # at build time by tools/icon_export; and the design as SVG for any other size.
    set(icon_files)
    foreach(icon IN ITEMS "16;${PROJECT_SOURCE_DIR}/packaging/icons/tessaroll-16.xpm"
                          "24;${PROJECT_SOURCE_DIR}/packaging/icons/tessaroll-24.xpm"
                          "32;:/pictures/icon"
                          "48;${PROJECT_SOURCE_DIR}/packaging/icons/tessaroll-48.xpm"
                          "64;${PROJECT_SOURCE_DIR}/packaging/icons/tessaroll-64.xpm"
                          "128;${PROJECT_SOURCE_DIR}/packaging/icons/tessaroll-128.xpm"
                          "256;:/pictures/icon-large")
        list(GET icon 0 size)
        list(GET icon 1 picture)
        set(depends icon_export)
        if(NOT picture MATCHES "^:")
            list(APPEND depends ${picture})
        endif()
        set(icon_dir ${PROJECT_BINARY_DIR}/packaging/icons/${size}x${size}/apps)
        set(icon_file ${icon_dir}/${TESSAROLL_ICON_NAME}.png)
        add_custom_command(OUTPUT ${icon_file}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${icon_dir}
            COMMAND icon_export ${picture} ${size} ${icon_file}
            DEPENDS ${depends}
            COMMENT "Writing the ${size}x${size} program icon"
            VERBATIM)
        install(FILES ${icon_file} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
        list(APPEND icon_files ${icon_file})
    endforeach()
    install(FILES packaging/icons/tessaroll.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${TESSAROLL_ICON_NAME}.svg)
    add_custom_target(tessaroll_icons ALL DEPENDS ${icon_files})
endif()

# Files that Debian keeps compressed with gzip -9n (no name or time in the header, so that the
# same text always gives the same bytes): the manual pages and the changelog.
find_program(TESSAROLL_GZIP gzip REQUIRED)
function(tessaroll_add_gzipped target text)
    add_custom_command(OUTPUT ${text}.gz
        COMMAND ${TESSAROLL_GZIP} -9nkf ${text}
        DEPENDS ${text}
        COMMENT "Compressing ${text}"
        VERBATIM)
    add_custom_target(${target} ALL DEPENDS ${text}.gz)
endfunction()

# The manual pages, tessaroll(1) and tessaroll-cli(1), for the programs that are built.
foreach(program IN ITEMS tessaroll tessaroll-cli)
    if(TARGET ${program})
        set(page ${PROJECT_BINARY_DIR}/docs/man/${program}.1)
        configure_file(docs/man/${program}.1.in ${page} @ONLY)
        tessaroll_add_gzipped(${program}_manual_page ${page})
        install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    endif()
endforeach()

# The converter's bash completion, loaded by bash-completion on the first Tab after tessaroll-cli. For
# the prefix /usr this is the folder `pkg-config --variable=completionsdir bash-completion` names;
# bash-completion also looks in share/bash-completion/completions under every folder of
# XDG_DATA_DIRS (/usr/local/share) and under XDG_DATA_HOME (~/.local/share).
set(TESSAROLL_BASH_COMPLETION_DIR ${CMAKE_INSTALL_DATADIR}/bash-completion/completions CACHE STRING
    "Folder of the bash completion, relative to the prefix")
if(TARGET tessaroll-cli)
    install(FILES packaging/tessaroll-cli.bash-completion DESTINATION ${TESSAROLL_BASH_COMPLETION_DIR}
        RENAME tessaroll-cli)
endif()

# The licence and the changelog, where Debian keeps every package's: /usr/share/doc/<package>/.
install(FILES packaging/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tessaroll)
set(changelog ${PROJECT_BINARY_DIR}/packaging/changelog)
configure_file(packaging/changelog ${changelog} COPYONLY)
tessaroll_add_gzipped(tessaroll_changelog ${changelog})
install(FILES ${changelog}.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tessaroll)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tessaroll)
set(CPACK_PACKAGE_VENDOR "Tessaroll maintainers")
set(CPACK_PACKAGE_CONTACT ${TESSAROLL_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Tessaroll turns autotile artwork drawn for the RPG Maker editors into\n"
    "tilesets (.tst, the tk3 format) for the RPG Toolkit, and animated autotiles\n"
    "into its animated tiles (.tan). It reads BMP and PNG pictures of:\n"
    " - RPG Maker XP autotiles, their frames as animated tiles;\n"
    " - RPG Maker 2000/2003 chipsets: the autotile sets, the waters as animated\n"
    "   tiles, and the rest of the chipset (lower, upper and animated tiles);\n"
    " - Sim RPG Maker tilesets;\n"
    " - RPG Maker VX/VX Ace and MV/MZ autotiles and A1 to A4 sheets (sea, water\n"
    "   and waterfalls animated, ground, roofs and walls, wall tops and walls);\n"
    " - plain tile sheets (RPG Maker XP tilesets, the A5 and B to E sheets of\n"
    "   VX/VX Ace and MV/MZ), as tilesets in the editors' order;\n"
    " - pictures of ready 8x6 blocks of tiles.\n"
    "And it ports whole RPG Maker MV/MZ projects: every map becomes an RPG\n"
    "Toolkit board (.brd) that looks as the editor draws it and stops the player\n"
    "where the game does, with every tile it names.\n"
    "\n"
    "The package holds the window, tessaroll, and the command-line converter,\n"
    "tessaroll-cli.")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${TESSAROLL_HOMEPAGE})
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
