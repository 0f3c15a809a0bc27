/*
 * Gives the fuzz targets a scratch folder, a home inside it and the failure path for their checks.
 * The first call of scratch_dir makes the folder and registers its removal; use_scratch_home
 * builds on it and changes the environment, so it has to run before code that looks up those
 * variables. Both keep their answer in a static, so later calls return the same path.
 */
#include "fuzz_support.h"

#include "platform/text.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <unistd.h>

namespace quietpad::fuzz {

void check_failed(const char* condition, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, condition);
    std::abort();
}

namespace {

void remove_scratch_dir() {
    // With an error code remove_all reports a failed removal here instead of throwing; an
    // exception leaving an exit handler would terminate the process.
    std::error_code ignored;
    fs::remove_all(scratch_dir(), ignored);
}

} // namespace

const fs::path& scratch_dir() {
    // Never destroyed, so that the clean-up at exit can still read it.
    static const fs::path* const dir = [] {
        std::error_code ec;
        fs::path const base =
            fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string pattern = (base / "quietpad-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::perror("mkdtemp");
            std::abort();
        }
        auto const* made = new fs::path(pattern);
        std::atexit(remove_scratch_dir);
        return made;
    }();
    return *dir;
}

const fs::path& use_scratch_home() {
    static const fs::path home = [] {
        fs::path const dir = scratch_dir() / "home";
        fs::create_directories(dir / ".config");
        ::setenv("HOME", dir.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (dir / ".config").c_str(), 1);
        ::unsetenv("XDG_DESKTOP_DIR");
        return dir;
    }();
    return home;
}

void write_file(const fs::path& path, std::string_view bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a write that fails only then still shows in the test below.
    out.close();
    if (!out)
        check_failed("the scratch file can be written", __FILE__, __LINE__);
}

std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    // Empty parts are kept: "a,,b" cut at a comma gives "a", "" and "b". The parts are views into
    // the caller's text and must not outlive it.
    for (;;) {
        auto const at = text.find(separator);
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos)
            return parts;
        text.remove_prefix(at + 1);
    }
}

bool is_trimmed(std::string_view text) {
    return platform::trim(text).size() == text.size();
}

} // namespace quietpad::fuzz
