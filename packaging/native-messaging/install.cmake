# Installs the system-wide host manifests, run by `cmake --install` (and CPack) with
# CMAKE_INSTALL_PREFIX set to the installation's prefix. The manifests name the installed
# executable, so they are made here, when the prefix is known. They go where each browser reads
# system-wide manifests, outside the prefix: into a package's staging tree (DESTDIR), or into the
# system for an installation in /usr. Any other installation (a prefix of the user's own) leaves
# them out: the per-user manifests that Settings installs serve there.
#
# Set by the rules that include this file: QTPD_NM_TEMPLATES, QTPD_NM_BUILD, QTPD_BINDIR,
# QTPD_EXTENSION_ID, QTPD_ADDON_ID.
if("$ENV{DESTDIR}" STREQUAL "" AND NOT CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  message(STATUS "Leaving out the system-wide browser host manifests (prefix ${CMAKE_INSTALL_PREFIX})")
  return()
endif()
set(QTPD_EXECUTABLE "${CMAKE_INSTALL_PREFIX}/${QTPD_BINDIR}/quietpad")
configure_file(${QTPD_NM_TEMPLATES}/chrome.json.in ${QTPD_NM_BUILD}/chrome/com.quietpad.native.json
  @ONLY)
configure_file(${QTPD_NM_TEMPLATES}/firefox.json.in
  ${QTPD_NM_BUILD}/firefox/com.quietpad.native.json @ONLY)
# Debian's browsers: Firefox ESR and Chromium. Chrome and Edge read /etc/opt, which Debian
# packages must leave alone (it belongs to the software in /opt); they, Brave and Vivaldi get the
# per-user manifests of Settings.
file(INSTALL DESTINATION /usr/lib/mozilla/native-messaging-hosts TYPE FILE
  FILES ${QTPD_NM_BUILD}/firefox/com.quietpad.native.json)
file(INSTALL DESTINATION /etc/chromium/native-messaging-hosts TYPE FILE
  FILES ${QTPD_NM_BUILD}/chrome/com.quietpad.native.json)
