# The programs the tests, the benchmarks and the habit checks start, each with the Debian package
# that brings it. A missing one stops the configuration naming both, rather than letting the
# tests that need it skip themselves on a machine that lacks it.
set(qtpd_test_programs
  "GIT git git"
  "ZSH zsh zsh"
  "XVFB Xvfb xvfb"
  "XAUTH xauth xauth"
  "DBUS_RUN_SESSION dbus-run-session dbus"
  "GDBUS gdbus libglib2.0-bin"
  "WESTON weston weston"
  "CHROMIUM chromium chromium"
  "FIREFOX firefox-esr firefox-esr"
  "NODE node nodejs"
  "NPM npm npm"
  "PYTHON3 python3 python3"
  "CLANG_FORMAT clang-format clang-format"
  "CLANG_TIDY clang-tidy-16 clang-tidy-16"
  "SHELLCHECK shellcheck shellcheck"
  "RIPGREP rg ripgrep"
  "HYPERFINE hyperfine hyperfine"
  "TASKWARRIOR task taskwarrior"
  "JQ jq jq"
  "DESKTOP_FILE_VALIDATE desktop-file-validate desktop-file-utils"
  "APPSTREAMCLI appstreamcli appstream"
  "MAN man man-db"
  "LINTIAN lintian lintian"
  "MMDEBSTRAP mmdebstrap mmdebstrap"
  "SYNCTHING syncthing syncthing"
)
foreach(entry IN LISTS qtpd_test_programs)
  separate_arguments(entry UNIX_COMMAND "${entry}")
  list(GET entry 0 variable)
  list(GET entry 1 program)
  list(GET entry 2 package)
  find_program(${variable} ${program})
  if(NOT ${variable})
    message(FATAL_ERROR "The tests need the program ${program} (Debian package ${package}): "
      "run scripts/install-deps.sh")
  endif()
endforeach()
# WebKit's WebDriver is not on PATH in every layout.
find_program(WEBKIT_WEBDRIVER WebKitWebDriver
  PATHS /usr/bin /usr/lib/x86_64-linux-gnu/webkit2gtk-4.1)
if(QUIETPAD_DESKTOP AND NOT WEBKIT_WEBDRIVER)
  message(FATAL_ERROR "The window tests need the program WebKitWebDriver (Debian package "
    "webkit2gtk-driver): run scripts/install-deps.sh")
endif()
