#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace quietpad::storage {

/// The number of an entry id: the text between its first and second hyphen read as an unsigned
/// 32-bit decimal ("entry-042-note" gives 42); none when that is no such number.
std::optional<std::uint32_t> entry_number(std::string_view id);

/// True when the entry `a` was written before `b` in the same session: by the number in the id,
/// so entry-1000 comes after entry-999 (byte order would put it before entry-101); ids without a
/// number (files written by hand) count as older than every numbered one, and ties go by bytes.
bool written_before(std::string_view a, std::string_view b);

/// True when session `a` of a day was opened before session `b`: by the number after "session-"
/// (session-9 before session-10), names without one first, ties by bytes.
bool opened_before(std::string_view a, std::string_view b);

} // namespace quietpad::storage
