/*
 * Gives each test a home folder of its own and takes it away afterwards. SetUp has to run before
 * the path helpers are used, since they derive from the folder it creates.
 */
#include "support/temp_home.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace quietpad::testing {

fs::path make_temp_dir(const std::string& prefix) {
    // mkdtemp replaces the six X characters in place, so the pattern has to be a writable string.
    std::string pattern = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
    char* made = ::mkdtemp(pattern.data());
    if (made == nullptr)
        throw std::runtime_error("mkdtemp failed");
    return fs::path(made);
}

void TempHome::SetUp() {
    m_home = make_temp_dir("qtpd-home");
    ::setenv("HOME", m_home.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", config_dir().c_str(), 1);
    ::setenv("XDG_DATA_HOME", (m_home / ".local/share").c_str(), 1);
    ::setenv("XDG_DESKTOP_DIR", desktop().c_str(), 1);
    ::unsetenv("XDG_CACHE_HOME");
}

void TempHome::TearDown() {
    std::error_code ec;
    // A test may have taken its own rights to the home folder away, and remove_all could then not
    // list it. Errors go to `ec`, so clean-up doesn't throw.
    fs::permissions(m_home, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(m_home, ec);
}

fs::path TempHome::write(const fs::path& path, const std::string& text) const {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << text;
    return path;
}

std::string TempHome::read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void TempHome::write_config_text(const std::string& text) const {
    write(app_data() / "config.json", text);
}

} // namespace quietpad::testing
