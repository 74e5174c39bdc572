# The program folder that `cmake --install` lays out and scripts/package zips for the self-updater. It is flat:
# the executable at the top, where the updater looks for it under the running program's own name, the library
# beside it (found through $ORIGIN) with the modules it loads from its own folder (the voice notes' encoder,
# the PDF flattening, the sound system), the caption fonts in their own folder and the brand mark as the icon.
# The desktop entry names the folder it was installed into, so it is a component of its own that the package
# leaves out: an update keeps the installation's entry.
set(QUILMO_FONTS_FOLDER fonts)
set(QUILMO_ICON_FILE quilmo.svg)

set_target_properties(quilmo PROPERTIES INSTALL_RPATH "$ORIGIN")
install(TARGETS quilmo quilmo_lib quilmo_voice_codec quilmo_pdf_flatten quilmo_media
        RUNTIME DESTINATION . COMPONENT program
        LIBRARY DESTINATION . COMPONENT program)
# Oswald is fetched by scripts/setup; without it the captions fall back to Roboto.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/fonts/ DESTINATION ${QUILMO_FONTS_FOLDER} COMPONENT program
        OPTIONAL FILES_MATCHING PATTERN "*.ttf")
install(FILES ${CMAKE_SOURCE_DIR}/assets/tarsu_znak.svg DESTINATION . RENAME ${QUILMO_ICON_FILE}
        COMPONENT program)
install(CODE "
  set(QUILMO_FOLDER \"\${CMAKE_INSTALL_PREFIX}\")
  set(QUILMO_PROGRAM \"\${CMAKE_INSTALL_PREFIX}/$<TARGET_FILE_NAME:quilmo>\")
  set(QUILMO_ICON \"\${CMAKE_INSTALL_PREFIX}/${QUILMO_ICON_FILE}\")
  message(STATUS \"Installing: \$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/quilmo.desktop\")
  configure_file(\"${CMAKE_SOURCE_DIR}/assets/quilmo.desktop.in\"
                 \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/quilmo.desktop\" @ONLY)"
        COMPONENT desktop)

# The program looks for its fonts under the same name, and the package test builds its program folder from
# the names given here.
set_property(SOURCE ${CMAKE_SOURCE_DIR}/src/core/ui/font_folder.cpp TARGET_DIRECTORY quilmo_lib APPEND PROPERTY
             COMPILE_DEFINITIONS QUILMO_FONTS_FOLDER="${QUILMO_FONTS_FOLDER}")
if(TARGET tst_core_update_release_package)
  target_compile_definitions(tst_core_update_release_package PRIVATE
    QUILMO_PROGRAM_FILE="$<TARGET_FILE_NAME:quilmo>" QUILMO_LIBRARY_FILE="$<TARGET_FILE_NAME:quilmo_lib>"
    QUILMO_FONTS_FOLDER="${QUILMO_FONTS_FOLDER}" QUILMO_ICON_FILE="${QUILMO_ICON_FILE}")
endif()
