/*
 * Looks a path up by linear scan with exact comparison, so "/Index.html" does not find
 * "/index.html".
 */
#include "shell/page_files.h"

namespace quietpad::shell {

const PageFile* find_page_file(std::string_view path) {
    if (path.empty() || path == "/")
        path = "/index.html";
    for (const auto& file : page_files())
        if (file.path == path)
            return &file;
    return nullptr;
}

} // namespace quietpad::shell
