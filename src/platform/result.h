#pragma once

#include <expected>
#include <string>
#include <utility>

namespace quietpad {

/// Every fallible operation answers its value or one line of error text.
template <class T> using Result = std::expected<T, std::string>;

/// Shorthand for the error side of a Result.
inline std::unexpected<std::string> fail(std::string text) {
    return std::unexpected(std::move(text));
}

} // namespace quietpad

/// Unwraps a Result or returns its error from the enclosing function.
/// Do not nest: name the inner result first.
#define TRY(expr)                                                                                  \
    __extension__({                                                                                \
        auto&& try_result_ = (expr);                                                               \
        if (!try_result_) [[unlikely]]                                                             \
            return std::unexpected(std::move(try_result_).error());                                \
        std::move(try_result_).value();                                                            \
    })
