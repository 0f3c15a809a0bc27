#pragma once

#include "log/sqlite.h"
#include "platform/result.h"

namespace quietpad::log {

/// The name of the tokenizer that serves queries of one and two characters, which trigrams
/// cannot: it stores each character of a text and each pair of neighbouring characters, and
/// takes a query whole, as the one gram to look up.
inline constexpr const char* kShortGramTokenizer = "quietpad_short";

/// Makes the tokenizer known to the connection; every connection that reads or writes the
/// short-gram table needs it before its first statement on that table.
[[nodiscard]] Result<void> register_short_grams(Database& db);

} // namespace quietpad::log
