#pragma once

#include <cstddef>
#include <filesystem>
#include <random>
#include <vector>

namespace quietpad::soak {

/// Scripted edits in a working tree, the way a developer's editor and tools touch it: files are
/// created, changed, deleted and renamed, folders made, renamed and removed with their contents,
/// now and then a burst of generated files. The tree stays within a few hundred files.
class FileChurn {
public:
    FileChurn(std::filesystem::path root, unsigned seed);

    /// Makes `count` changes.
    void step(std::size_t count);

    /// How many file-system changes were made so far.
    std::size_t changes() const { return m_changes; }

private:
    std::filesystem::path pick_folder();
    std::filesystem::path new_name(const std::filesystem::path& folder, const char* ext);
    void create_file();
    void modify_file();
    void delete_file();
    void rename_file();
    void make_folder();
    void rename_folder();
    void remove_folder();
    void burst();
    void forget_below(const std::filesystem::path& folder);
    std::size_t index(std::size_t size);

    std::filesystem::path m_root;
    std::mt19937 m_rng;
    std::vector<std::filesystem::path> m_files;
    std::vector<std::filesystem::path> m_folders; // below the root; the root itself is implied
    std::size_t m_next = 0;
    std::size_t m_changes = 0;
};

} // namespace quietpad::soak
