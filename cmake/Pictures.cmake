# tessaroll_add_pictures(TARGET RESOURCE PICTURES name...): compiles the committed XPM pictures
# name.xpm of the current folder into TARGET as the Qt resources :/pictures/name, turned into PNG at
# build time (tools/picture_to_png), which the program decodes much faster than XPM.
function(tessaroll_add_pictures target resource)
    cmake_parse_arguments(ARG "" "" "PICTURES" ${ARGN})
    set(files)
    foreach(picture IN LISTS ARG_PICTURES)
        set(png ${CMAKE_CURRENT_BINARY_DIR}/pictures/${picture}.png)
        add_custom_command(OUTPUT ${png}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/pictures
            COMMAND picture_to_png ${CMAKE_CURRENT_SOURCE_DIR}/${picture}.xpm ${png}
            DEPENDS picture_to_png ${CMAKE_CURRENT_SOURCE_DIR}/${picture}.xpm
            COMMENT "Turning ${picture}.xpm into PNG")
        set_source_files_properties(${png} PROPERTIES QT_RESOURCE_ALIAS ${picture})
        list(APPEND files ${png})
    endforeach()
    qt_add_resources(${target} ${resource} PREFIX /pictures BASE ${CMAKE_CURRENT_BINARY_DIR}/pictures FILES ${files})
endfunction()
