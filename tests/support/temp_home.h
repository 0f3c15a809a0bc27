#pragma once

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace quietpad::testing {

namespace fs = std::filesystem;

/// Gives each test a fresh temporary HOME with the XDG variables pointing inside it, so nothing
/// touches the real home. Removed again after the test.
class TempHome : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    fs::path home() const { return m_home; }
    fs::path config_dir() const { return m_home / ".config"; }
    fs::path app_data() const { return config_dir() / "QTPD"; }
    fs::path desktop() const { return m_home / "Desktop"; }
    fs::path default_root() const { return desktop() / "Quietpad Data"; }

    /// Writes a file (parents created) and returns its path.
    fs::path write(const fs::path& path, const std::string& text) const;
    /// The whole file, or "" when missing.
    static std::string read(const fs::path& path);
    /// Writes config.json with the given text.
    void write_config_text(const std::string& text) const;

private:
    fs::path m_home;
};

/// A fresh temporary folder, removed by the caller.
fs::path make_temp_dir(const std::string& prefix);

} // namespace quietpad::testing
