#include "redact/pattern.h"

#include "platform/utf8.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

namespace quietpad::redact {

struct Pattern::Code {
    pcre2_code* utf = nullptr;   ///< for subjects that are valid UTF-8
    pcre2_code* bytes = nullptr; ///< for the rest, compiled without UTF so no check can fail

    ~Code() {
        pcre2_code_free(utf);
        pcre2_code_free(bytes);
    }
};

namespace {

pcre2_code* compile_one(std::string_view source, uint32_t options, std::string* error) {
    int code = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code* compiled = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(source.data()), source.size(),
                                         options, &code, &offset, nullptr);
    if (compiled == nullptr) {
        PCRE2_UCHAR message[256];
        pcre2_get_error_message(code, message, sizeof message);
        *error = std::string(reinterpret_cast<const char*>(message)) + " at character " +
                 std::to_string(offset);
        return nullptr;
    }
    // Without JIT (a kernel that forbids executable memory) PCRE2 interprets: slower, same result.
    pcre2_jit_compile(compiled, PCRE2_JIT_COMPLETE);
    return compiled;
}

} // namespace

Result<Pattern> Pattern::compile(std::string_view source) {
    auto code = std::make_shared<Code>();
    std::string error;
    code->utf = compile_one(source, PCRE2_UTF | PCRE2_UCP, &error);
    if (code->utf == nullptr)
        return fail(error);
    code->bytes = compile_one(source, 0, &error);
    if (code->bytes == nullptr)
        return fail(error);
    return Pattern(std::move(code));
}

void Pattern::scan(std::string_view subject, Encoding encoding, bool (*call)(void*, const Match&),
                   void* context) const {
    bool const utf = encoding == Encoding::Unchecked ? platform::is_valid_utf8(subject)
                                                     : encoding == Encoding::Utf8;
    pcre2_code* const compiled = utf ? code_->utf : code_->bytes;
    pcre2_match_data* data = pcre2_match_data_create_from_pattern(compiled, nullptr);
    if (data == nullptr)
        return;
    auto const* text = reinterpret_cast<PCRE2_SPTR>(subject.data());
    // The subject was checked above (or is searched without UTF): PCRE2 need not check it again
    // at every start offset.
    uint32_t const check = utf ? PCRE2_NO_UTF_CHECK : 0;
    PCRE2_SIZE start = 0;
    while (start <= subject.size()) {
        int const rc = pcre2_match(compiled, text, subject.size(), start, check, data, nullptr);
        if (rc < 0)
            break;
        PCRE2_SIZE const* ovector = pcre2_get_ovector_pointer(data);
        Span const whole{ovector[0], ovector[1]};
        Match match{whole, whole, whole};
        // rc is one more than the highest group that took part; groups below it may be unset.
        if (rc >= 2 && ovector[2] != PCRE2_UNSET)
            match.first = Span{ovector[2], ovector[3]};
        if (rc >= 2) {
            std::size_t const last = 2 * static_cast<std::size_t>(rc - 1);
            match.last = Span{ovector[last], ovector[last + 1]};
        }
        bool const kept = call(context, match);
        if (kept && whole.end > whole.begin) {
            start = whole.end;
            continue;
        }
        // Taken back: on from the end of the first group when that moves forward.
        if (!kept && match.first.end > whole.begin && match.first.end < whole.end) {
            start = match.first.end;
            continue;
        }
        // An empty match or one taken back: step over one whole character.
        start = whole.begin + 1;
        while (utf && start < subject.size() &&
               (static_cast<unsigned char>(subject[start]) & 0xC0) == 0x80)
            ++start;
    }
    pcre2_match_data_free(data);
}

} // namespace quietpad::redact
