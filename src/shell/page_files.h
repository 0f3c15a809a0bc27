#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace quietpad::shell {

/// One file of the page, built from ui/ and stored in the program.
struct PageFile {
    std::string_view path; ///< from the page's root, starting with "/": "/index.html"
    const unsigned char* data;
    std::size_t size;
};

/// Every file of the page (generated from the page build).
std::span<const PageFile> page_files();

/// The file at a request path; "/" and "" name "/index.html". None when there is no such file.
const PageFile* find_page_file(std::string_view path);

} // namespace quietpad::shell
