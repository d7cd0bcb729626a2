# Copies the files the programs read at run time (reference data, help pages,
# report templates, the settings file kivar.conf) next to the binaries, so
# that a program run from the build tree finds them where an installed one
# finds them in share/kivar and etc/kivar.
# Run as: cmake -DSRC=<source dir> -DDEST=<binary dir> -P copy_runtime_files.cmake
foreach(dir data help reports)
  file(REMOVE_RECURSE "${DEST}/${dir}")
  if(EXISTS "${SRC}/${dir}")
    file(COPY "${SRC}/${dir}" DESTINATION "${DEST}" PATTERN "*.py" EXCLUDE)
  else()
    file(MAKE_DIRECTORY "${DEST}/${dir}")
  endif()
endforeach()
file(COPY "${SRC}/etc/kivar.conf" DESTINATION "${DEST}")
