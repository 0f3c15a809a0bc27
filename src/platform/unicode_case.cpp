#include "platform/unicode_case.h"

#include "platform/shared_library.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <unicode/ustring.h>

// ICU is opened with dlopen instead of being linked: libicuuc maps about 30 MB of data
// (libicudata) at start-up, and only case mapping of non-ASCII text needs it, which most runs of
// the tool modes never do. The headers are still those of the ICU the build found: they rename
// each function to its versioned symbol (u_strToLower becomes u_strToLower_72 on ICU 72), so the
// names looked up below are the ones that library exports, and the build gives its soname.
#ifndef QTPD_ICU_UC_SONAME
#error "QTPD_ICU_UC_SONAME must name the ICU common library (set by src/platform/CMakeLists.txt)"
#endif

namespace quietpad::platform {
namespace {

#define QTPD_SYMBOL_NAME(name) QTPD_SYMBOL_TEXT(name)
#define QTPD_SYMBOL_TEXT(name) #name

struct Icu {
    decltype(&u_strFromUTF8WithSub) from_utf8 = nullptr;
    decltype(&u_strToLower) to_lower = nullptr;
    decltype(&u_strToUTF8WithSub) to_utf8 = nullptr;
    std::string error; ///< why loading failed; empty when the functions are set
};

Icu load() {
    Icu icu;
    // Never closed: the functions stay in use until the process ends.
    auto const library = open_library(QTPD_ICU_UC_SONAME);
    if (!library) {
        icu.error = library.error();
        return icu;
    }
    LibrarySymbols symbols(*library);
    symbols.find(QTPD_SYMBOL_NAME(u_strFromUTF8WithSub), icu.from_utf8);
    symbols.find(QTPD_SYMBOL_NAME(u_strToLower), icu.to_lower);
    symbols.find(QTPD_SYMBOL_NAME(u_strToUTF8WithSub), icu.to_utf8);
    if (auto const complete = symbols.complete(); !complete) {
        icu.error = complete.error();
        icu.from_utf8 = nullptr;
        icu.to_lower = nullptr;
        icu.to_utf8 = nullptr;
    }
    return icu;
}

const Icu& icu() {
    // A function-local static: loaded once, on first use, safely from any thread.
    static Icu const loaded = load();
    return loaded;
}

// A buffer length for ICU: the estimate, or the most an int32_t holds.
std::int32_t room(std::int64_t estimate) {
    return static_cast<std::int32_t>(std::min<std::int64_t>(estimate, INT32_MAX));
}

// Runs an ICU function that writes into a buffer twice at most: once with room for the usual
// result and, if that was short, once with the length it asked for.
template <class Char, class F>
Result<std::basic_string<Char>> fill(std::int32_t guess, F&& call, const char* what) {
    std::basic_string<Char> out(static_cast<std::size_t>(guess), Char{});
    for (int attempt = 0; attempt < 2; ++attempt) {
        UErrorCode status = U_ZERO_ERROR;
        std::int32_t const length =
            call(out.data(), static_cast<std::int32_t>(out.size()), &status);
        if (status == U_BUFFER_OVERFLOW_ERROR && attempt == 0) {
            out.assign(static_cast<std::size_t>(length), Char{});
            continue;
        }
        if (U_FAILURE(status))
            break;
        out.resize(static_cast<std::size_t>(length));
        return out;
    }
    return fail(std::string("Unicode case mapping failed in ") + what);
}

} // namespace

Result<std::string> unicode_to_lower(std::string_view text) {
    Icu const& lib = icu();
    if (lib.to_lower == nullptr)
        return fail("Unicode case mapping is unavailable: " + lib.error);
    if (text.size() > static_cast<std::size_t>(INT32_MAX / 3))
        return fail("Unicode case mapping failed: the text is too long");
    auto const in_length = static_cast<std::int32_t>(text.size());

    // A UTF-8 text never has more UTF-16 units than bytes.
    auto utf16 = fill<UChar>(
        in_length,
        [&](UChar* dest, std::int32_t capacity, UErrorCode* status) {
            std::int32_t length = 0;
            lib.from_utf8(dest, capacity, &length, text.data(), in_length, 0xFFFD, nullptr, status);
            return length;
        },
        "u_strFromUTF8WithSub");
    if (!utf16)
        return fail(utf16.error());
    auto const units = static_cast<std::int32_t>(utf16->size());

    // The empty locale name is ICU's root locale.
    auto lower = fill<UChar>(
        room(std::int64_t{units} + 16),
        [&](UChar* dest, std::int32_t capacity, UErrorCode* status) {
            return lib.to_lower(dest, capacity, utf16->data(), units, "", status);
        },
        "u_strToLower");
    if (!lower)
        return fail(lower.error());
    auto const lower_units = static_cast<std::int32_t>(lower->size());

    return fill<char>(
        room(std::int64_t{lower_units} * 3),
        [&](char* dest, std::int32_t capacity, UErrorCode* status) {
            std::int32_t length = 0;
            lib.to_utf8(dest, capacity, &length, lower->data(), lower_units, 0xFFFD, nullptr,
                        status);
            return length;
        },
        "u_strToUTF8WithSub");
}

} // namespace quietpad::platform
