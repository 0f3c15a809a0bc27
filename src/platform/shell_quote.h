#pragma once

#include <string>
#include <string_view>

namespace quietpad::platform {

/// The text as one POSIX shell word: inside single quotes, each embedded single quote written
/// as '\''. sh and zsh read it back as exactly the text, expanding nothing.
std::string shell_quote(std::string_view text);

} // namespace quietpad::platform
