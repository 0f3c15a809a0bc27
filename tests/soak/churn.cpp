/*
 * Makes random edits in a directory tree and keeps lists of the files and folders it has made
 * there. step draws an operation by weight; the operation picks its target from the lists, changes
 * the disk and brings the lists up to date, so that later picks name paths that should still
 * exist. An operation with nothing to work on, or with a full list, hands over to its counterpart.
 * File-system errors are ignored, so the run goes on.
 */
#include "soak/churn.h"

#include <algorithm>
#include <fstream>
#include <string>

namespace quietpad::soak {

namespace fs = std::filesystem;

namespace {

// Checked in create_file only; the file that make_folder adds does not count against it.
constexpr std::size_t kMaxFiles = 300;
constexpr std::size_t kMaxFolders = 40;

void write_text(const fs::path& path, const std::string& text, bool append) {
    std::ofstream out(path, append ? std::ios::app : std::ios::trunc);
    out << text;
}

// Compares text, so both paths must be spelled the same way. The slash check keeps siblings apart:
// /r/d10/f starts with /r/d1, but the next character is 0. A folder is not below itself.
bool is_below(const fs::path& path, const fs::path& folder) {
    auto const p = path.native();
    auto const f = folder.native();
    return p.size() > f.size() && p.compare(0, f.size(), f) == 0 && p[f.size()] == '/';
}

} // namespace

FileChurn::FileChurn(fs::path root, unsigned seed) : m_root(std::move(root)), m_rng(seed) {}

// size must not be 0, or size - 1 wraps round to the largest value. Callers test for an empty list
// first or add one.
std::size_t FileChurn::index(std::size_t size) {
    return std::uniform_int_distribution<std::size_t>(0, size - 1)(m_rng);
}

// The extra index stands for the root, so a folder is found even while the list is empty.
fs::path FileChurn::pick_folder() {
    std::size_t const i = index(m_folders.size() + 1);
    return i == m_folders.size() ? m_root : m_folders[i];
}

// Files, folders and bursts draw on the same counter, so a name is not used twice, even after a
// rename.
fs::path FileChurn::new_name(const fs::path& folder, const char* ext) {
    return folder / ("f" + std::to_string(m_next++) + ext);
}

void FileChurn::create_file() {
    if (m_files.size() >= kMaxFiles)
        return delete_file();
    static constexpr const char* kExts[] = {".ts", ".cpp", ".md", ".json", ".txt"};
    fs::path const file = new_name(pick_folder(), kExts[index(std::size(kExts))]);
    // new_name has already advanced m_next: f7.ts holds the value 8.
    write_text(file, "export const value = " + std::to_string(m_next) + ";\n", false);
    m_files.push_back(file);
}

void FileChurn::modify_file() {
    if (m_files.empty())
        return create_file();
    write_text(m_files[index(m_files.size())], "// edit " + std::to_string(m_changes) + "\n", true);
}

void FileChurn::delete_file() {
    if (m_files.empty())
        return create_file();
    std::size_t const i = index(m_files.size());
    std::error_code ec;
    fs::remove(m_files[i], ec);
    m_files.erase(m_files.begin() + static_cast<std::ptrdiff_t>(i));
}

void FileChurn::rename_file() {
    if (m_files.empty())
        return create_file();
    // The reference stays valid because neither pick_folder nor new_name changes m_files. The
    // target folder is drawn anew, so a rename can also be a move.
    fs::path& file = m_files[index(m_files.size())];
    fs::path const target = new_name(pick_folder(), file.extension().c_str());
    std::error_code ec;
    fs::rename(file, target, ec);
    if (!ec)
        file = target;
}

void FileChurn::make_folder() {
    if (m_folders.size() >= kMaxFolders)
        return remove_folder();
    fs::path parent = pick_folder();
    // Keep the tree shallow: at most three levels below the root.
    if (std::distance(parent.begin(), parent.end()) - std::distance(m_root.begin(), m_root.end()) >=
        3)
        parent = m_root;
    // A parent d1/d2 is two levels down and gets a third; a parent d1/d2/d3 has been replaced by
    // the root.
    fs::path const folder = parent / ("d" + std::to_string(m_next++));
    std::error_code ec;
    fs::create_directory(folder, ec);
    m_folders.push_back(folder);
    fs::path const file = new_name(folder, ".ts");
    write_text(file, "new folder\n", false);
    m_files.push_back(file);
}

void FileChurn::forget_below(const fs::path& folder) {
    std::erase_if(m_files, [&](const fs::path& f) { return is_below(f, folder); });
    std::erase_if(m_folders, [&](const fs::path& d) { return d == folder || is_below(d, folder); });
}

void FileChurn::rename_folder() {
    if (m_folders.empty())
        return make_folder();
    // A copy, since the loops below rewrite the list element while still comparing against the old
    // path.
    fs::path const folder = m_folders[index(m_folders.size())];
    fs::path const target = folder.parent_path() / ("d" + std::to_string(m_next++));
    std::error_code ec;
    fs::rename(folder, target, ec);
    if (ec)
        return;
    // With d1 renamed to d9, d1/d2/f3.ts becomes d9/d2/f3.ts. The folder itself needs its own
    // case, as its relative path would be "." and leave d9/. in the list.
    auto const moved = [&](fs::path& p) {
        if (p == folder)
            p = target;
        else if (is_below(p, folder))
            p = target / p.lexically_relative(folder);
    };
    std::for_each(m_files.begin(), m_files.end(), moved);
    std::for_each(m_folders.begin(), m_folders.end(), moved);
}

void FileChurn::remove_folder() {
    if (m_folders.empty())
        return make_folder();
    // A copy, because forget_below erases the element it came from.
    fs::path const folder = m_folders[index(m_folders.size())];
    std::error_code ec;
    fs::remove_all(folder, ec);
    forget_below(folder);
}

// What a build or a package install does: many files at once, gone again soon after.
void FileChurn::burst() {
    // These paths stay out of the lists, so no other operation picks them.
    fs::path const folder = m_root / ("gen" + std::to_string(m_next++));
    std::error_code ec;
    fs::create_directory(folder, ec);
    for (int i = 0; i < 25; ++i)
        write_text(folder / ("out" + std::to_string(i) + ".js"), "generated\n", false);
    fs::remove_all(folder, ec);
}

void FileChurn::step(std::size_t count) {
    for (std::size_t i = 0; i < count; ++i, ++m_changes) {
        // Out of 20 draws, on average 4 create, 6 modify, 3 delete, 2 rename a file, 2 make a
        // folder, and 1 each renames a folder, removes one or runs a burst. m_changes grows by one
        // per draw, even for a burst of 25 files.
        switch (index(20)) {
        case 0:
        case 1:
        case 2:
        case 3:
            create_file();
            break;
        case 4:
        case 5:
        case 6:
        case 7:
        case 8:
        case 9:
            modify_file();
            break;
        case 10:
        case 11:
        case 12:
            delete_file();
            break;
        case 13:
        case 14:
            rename_file();
            break;
        case 15:
        case 16:
            make_folder();
            break;
        case 17:
            rename_folder();
            break;
        case 18:
            remove_folder();
            break;
        default:
            burst();
            break;
        }
    }
}

} // namespace quietpad::soak
