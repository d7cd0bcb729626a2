# The Debian package (cpack -G DEB in the build folder): the installation of
# install() above under /usr, its library dependencies found by
# dpkg-shlibdeps, plus what the program needs at run time that no library
# link shows: Qt's platform plugins (the window system) and Qt's own Spanish
# texts.
set(CPACK_PACKAGE_NAME kivar)
set(CPACK_PACKAGE_VENDOR "kivar")
set(CPACK_PACKAGE_CONTACT "kivar <kivar@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Declaraciones juradas de agentes de recaudación (retenciones y percepciones)")
set(CPACK_PACKAGE_DESCRIPTION
    "kivar lleva las declaraciones juradas de un agente de recaudación: retenciones, percepciones, liquidación con intereses y recargos, formularios oficiales y archivo de presentación. kivar-batch ofrece las mismas funciones desde la línea de órdenes.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
# Only the programs and their files: no test or benchmark.
set(CPACK_STRIP_FILES ON)
include(CPack)
