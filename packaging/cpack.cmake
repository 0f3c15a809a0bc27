# The Debian package, made by `cpack -G DEB` in a build configured for the prefix /usr (see
# scripts/package.sh). dpkg-shlibdeps works out the libraries the package links; the ones it
# opens at run time are listed by hand below.
set(CPACK_PACKAGE_NAME quietpad)
set(CPACK_PACKAGE_VERSION ${QUIETPAD_PACKAGE_VERSION})
set(CPACK_PACKAGE_VENDOR "The Quietpad developers")
set(CPACK_PACKAGE_CONTACT "The Quietpad developers <maintainers@quietpad.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "developer's log that writes itself")
set(CPACK_PACKAGE_DESCRIPTION
  "Quietpad watches your git repositories and quietly keeps a markdown log of
what happens in them: commits, failing shell commands, errors your web app
throws in the browser, the prompts you give a coding agent, and notes you
write by hand. A local OpenAI-compatible model server (such as llama.cpp's
llama-server) turns each capture into an entry; without one, plain drafts
keep everything.

The package holds the desktop application with its tray icon, the command
line tools the git hook and the shell hooks (bash, zsh, fish) run, a task
board command, a Model Context Protocol server for coding agents, and the
browser extension for Firefox and the Chromium family, with the host
manifests Firefox ESR and Chromium read system-wide.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# git runs the hooks' captures; bash (essential), zsh and fish are the shells whose failed commands
# are logged, Firefox and Chromium the browsers the extension runs in. libcurl is opened by the first model call instead
# of being linked, so dpkg-shlibdeps cannot see it; 7.85.0 brought the protocol list option the
# model client sets.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "git, libcurl4 (>= 7.85.0)")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "zsh, fish, firefox-esr | chromium")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The host manifest in /etc is configuration: dpkg keeps a user's changes to it.
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_SOURCE_DIR}/conffiles)
string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", ${QTPD_ICU_DEB_PACKAGE}") # ICU is opened at run time

include(CPack)
