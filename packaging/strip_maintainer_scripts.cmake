# Run by cpack after it built the Debian package (CPACK_POST_BUILD_SCRIPTS):
# cpack adds postinst and postrm scripts that run ldconfig for any shared
# library under /usr/lib, also a private one such as /usr/lib/kivar/
# libkivarverif.so, which the dynamic linker never looks up (the programs
# load it by its path). The package needs no maintainer script: it is
# rebuilt without them.
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
  set(tree "${deb}.tree")
  file(REMOVE_RECURSE "${tree}")
  execute_process(COMMAND dpkg-deb -R "${deb}" "${tree}" COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE "${tree}/DEBIAN/postinst" "${tree}/DEBIAN/postrm")
  execute_process(COMMAND dpkg-deb --root-owner-group -Zxz -b "${tree}" "${deb}"
                  OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE "${tree}")
endforeach()
