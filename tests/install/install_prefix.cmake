# Installs the build in BUILD_DIR as a package's staging tree: the prefix /usr below the scratch
# folder ROOT (DESTDIR), so that the files placed outside the prefix (the browsers' system-wide
# host manifests in /etc and /usr/lib) land below ROOT too.
file(REMOVE_RECURSE ${ROOT})
set(ENV{DESTDIR} ${ROOT})
execute_process(
  COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix /usr
  OUTPUT_QUIET
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "DESTDIR=${ROOT} cmake --install ${BUILD_DIR} --prefix /usr failed: ${status}")
endif()
