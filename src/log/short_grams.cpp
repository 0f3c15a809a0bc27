// SQLite's tokenizers cut text into words or into trigrams; none gives the single characters and
// the pairs a one- or two-letter query needs, so this one is written here, against FTS5's
// documented tokenizer interface.
#include "log/short_grams.h"

#include <sqlite3.h>

namespace quietpad::log {

namespace {

using EmitToken = int (*)(void*, int, const char*, int, int, int);

bool starts_code_point(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
}

int next_code_point(const char* text, int n, int at) {
    ++at;
    while (at < n && !starts_code_point(text[at]))
        ++at;
    return at;
}

int create(void*, const char**, int, Fts5Tokenizer** out) {
    // The tokenizer keeps no state; FTS5 only needs a handle that is not null.
    static int handle = 0;
    *out = reinterpret_cast<Fts5Tokenizer*>(&handle);
    return SQLITE_OK;
}

void destroy(Fts5Tokenizer*) {}

int tokenize(Fts5Tokenizer*, void* context, int flags, const char* text, int n, EmitToken emit) {
    if (n <= 0)
        return SQLITE_OK;
    // A query is the gram itself; the search asks only for one or two characters.
    if (flags & FTS5_TOKENIZE_QUERY)
        return emit(context, 0, text, n, 0, n);
    int at = 0;
    while (at < n && !starts_code_point(text[at]))
        ++at;
    while (at < n) {
        int const second = next_code_point(text, n, at);
        if (int const rc = emit(context, 0, text + at, second - at, at, second); rc != SQLITE_OK)
            return rc;
        if (second < n) {
            int const third = next_code_point(text, n, second);
            if (int const rc = emit(context, 0, text + at, third - at, at, third); rc != SQLITE_OK)
                return rc;
        }
        at = second;
    }
    return SQLITE_OK;
}

} // namespace

Result<void> register_short_grams(Database& db) {
    fts5_api* api = nullptr;
    auto get = TRY(db.prepare("SELECT fts5(?1)"));
    sqlite3_bind_pointer(get.handle(), 1, &api, "fts5_api_ptr", nullptr);
    TRY(get.step());
    if (!api || api->iVersion < 2)
        return fail("Log index: SQLite has no full-text search");
    fts5_tokenizer tokenizer{create, destroy, tokenize};
    if (api->xCreateTokenizer(api, kShortGramTokenizer, nullptr, &tokenizer, nullptr) != SQLITE_OK)
        return fail("Log index: cannot add the short-gram tokenizer");
    return {};
}

} // namespace quietpad::log
