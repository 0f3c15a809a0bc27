#pragma once

#include "capture/shell_kind.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace quietpad::capture {

/// The line that begins and ends every managed hook.
inline constexpr std::string_view kShellHookMarker = "# qtpd-managed-shell-hook";

/// The managed hook for the shell, starting the executable (quoted for that shell) with
/// "--qtpd-shell-error-stdin" and the exit status, the command line as typed on its standard
/// input, whenever a command the user typed failed. It is the marker, the shell's code and the
/// marker again, each line ended by a line feed; the bash and zsh blocks, appended to a start-up
/// file, begin with a line feed of their own.
std::string shell_hook_block(Shell shell, const std::filesystem::path& executable);

/// The text as one fish word: inside single quotes, with backslashes and single quotes escaped.
std::string fish_quote(std::string_view text);

} // namespace quietpad::capture
