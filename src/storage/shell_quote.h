#pragma once

#include <string>
#include <string_view>

namespace quietpad::storage {

/// The text as one POSIX shell word: inside single quotes, each embedded single quote written
/// as '\''. sh and zsh read it back as exactly the text, expanding nothing.
std::string shell_quote(std::string_view text);

} // namespace quietpad::storage
