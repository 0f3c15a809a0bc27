#pragma once

#include "platform/result.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

namespace quietpad::redact {

/// Where a match or a group lies in the subject, in bytes.
struct Span {
    std::size_t begin = 0;
    std::size_t end = 0;
};

/// One match: the whole of it, its first capture group and its last capture group that took
/// part (each the whole match's span when there is no such group).
struct Match {
    Span whole;
    Span first;
    Span last;
};

/// What is known of a subject's encoding: a caller that searches one text with many patterns
/// checks it once and says so.
enum class Encoding { Unchecked, Utf8, NotUtf8 };

/// A compiled regular expression (PCRE2, UTF-8, JIT-compiled where the machine allows). PCRE2
/// rather than std::regex: the standard one backtracks on the stack, has no JIT and is ten to a
/// hundred times slower on texts of a few kilobytes, and a capture pays for every pattern on
/// every diff. Movable, not copyable; usable from several threads at once (each match gets its
/// own match data).
class Pattern {
public:
    /// Compiles `source`; fails with PCRE2's message and the offset of the fault, as in
    /// "missing closing parenthesis at character 7".
    [[nodiscard]] static Result<Pattern> compile(std::string_view source);

    /// Calls `found(match)` for each match in the subject, left to right, without overlaps. An
    /// empty match moves on one character. A subject that is not valid UTF-8 is searched
    /// byte-wise. When `found` answers false the match is taken back: the search goes on from the
    /// end of its first group (or one character on), so a name rejected by a check does not hide
    /// an assignment inside its value (`--from-literal=password=…`).
    template <class Found>
    void for_each(std::string_view subject, Found&& found,
                  Encoding encoding = Encoding::Unchecked) const {
        using F = std::remove_reference_t<Found>;
        scan(
            subject, encoding,
            [](void* f, const Match& m) {
                if constexpr (std::is_void_v<std::invoke_result_t<F&, const Match&>>) {
                    (*static_cast<F*>(f))(m);
                    return true;
                } else {
                    return static_cast<bool>((*static_cast<F*>(f))(m));
                }
            },
            &found);
    }

private:
    struct Code;
    explicit Pattern(std::shared_ptr<const Code> code) : code_(std::move(code)) {}
    void scan(std::string_view subject, Encoding encoding, bool (*call)(void*, const Match&),
              void* context) const;

    std::shared_ptr<const Code> code_;
};

} // namespace quietpad::redact
