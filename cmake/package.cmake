# The Debian package (cpack -G DEB in the build folder): the installation of
# install() under /usr (settings in /etc), its library dependencies found by
# dpkg-shlibdeps, plus what the program needs at run time that no library
# link shows: Qt's platform plugins (the window system) and Qt's own Spanish
# texts. Beside the programs: the desktop entry and its icons, the manual
# pages, the copyright and the changelog.

# What a desktop and a Debian system look for. The manual pages and the
# changelog are installed compressed, as Debian's policy has them.
install(FILES ${CMAKE_SOURCE_DIR}/packaging/kivar.desktop DESTINATION share/applications)
set(KIVAR_PACKAGING_DIR ${CMAKE_BINARY_DIR}/packaging)
configure_file(${CMAKE_SOURCE_DIR}/packaging/changelog.in ${KIVAR_PACKAGING_DIR}/changelog @ONLY)
set(kivar_compressed)
foreach(source ${CMAKE_SOURCE_DIR}/docs/man/kivar.1 ${CMAKE_SOURCE_DIR}/docs/man/kivar-batch.1
               ${KIVAR_PACKAGING_DIR}/changelog)
  get_filename_component(name ${source} NAME)
  add_custom_command(OUTPUT ${KIVAR_PACKAGING_DIR}/${name}.gz
    COMMAND gzip -9nc ${source} > ${KIVAR_PACKAGING_DIR}/${name}.gz
    DEPENDS ${source} VERBATIM)
  list(APPEND kivar_compressed ${KIVAR_PACKAGING_DIR}/${name}.gz)
endforeach()
add_custom_target(kivar_package_docs ALL DEPENDS ${kivar_compressed})
install(FILES ${KIVAR_PACKAGING_DIR}/kivar.1.gz ${KIVAR_PACKAGING_DIR}/kivar-batch.1.gz DESTINATION share/man/man1)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright ${KIVAR_PACKAGING_DIR}/changelog.gz DESTINATION share/doc/kivar)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/kivar.lintian-overrides
        DESTINATION share/lintian/overrides RENAME kivar)

set(CPACK_PACKAGE_NAME kivar)
set(CPACK_PACKAGE_VENDOR "Equipo kivar")
set(CPACK_PACKAGE_CONTACT "Equipo kivar <equipo@kivar.com.ar>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Equipo kivar <equipo@kivar.com.ar>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "declaraciones juradas de agentes de recaudación")
# The extended description, in lines that fit a terminal.
set(CPACK_PACKAGE_DESCRIPTION [=[
kivar lleva las declaraciones juradas de un agente de recaudación del
impuesto sobre los ingresos brutos: retenciones y percepciones de cada
declaración, su liquidación con intereses y recargos, los pagos a cuenta,
los formularios oficiales en PDF y el archivo de presentación.
kivar-batch ofrece las mismas funciones desde la línea de órdenes.]=])
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-translations-l10n")
# xdg-open opens a folder in the desktop's file manager; without it the
# program says it could not. Only suggested: its own recommendations bring
# a terminal emulator.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xdg-utils")
# The settings file is the administrator's: kept on upgrade, removed on purge.
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_SOURCE_DIR}/packaging/conffiles)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Only the programs and their files: no test or benchmark.
set(CPACK_STRIP_FILES ON)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/packaging/strip_maintainer_scripts.cmake)
include(CPack)
