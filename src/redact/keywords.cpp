/*
 * Builds an index of the detectors' keywords and, in one pass over a text, tells which rows are
 * worth trying. The constructor gives each distinct word an id, links ids to rows and files the
 * ids by the word's first byte or first two bytes. rows_to_try walks the text, marks the ids it
 * meets and turns them into rows at the end. Words and text both go through lower, so case is
 * folded alike on the two sides.
 */
#include "redact/keywords.h"

#include <algorithm>
#include <map>

namespace quietpad::redact {

namespace {

// Folds ASCII letters only, by setting one bit: 'A', 0x41, becomes 0x61. Bytes from 0x80 up pass
// through unchanged, whatever the locale.
unsigned char lower(char c) {
    auto const u = static_cast<unsigned char>(c);
    return u >= 'A' && u <= 'Z' ? static_cast<unsigned char>(u | 0x20) : u;
}

std::uint32_t pair_key(char a, char b) {
    return (std::uint32_t{lower(a)} << 8) | lower(b);
}

} // namespace

KeywordIndex::KeywordIndex(std::span<const std::string_view> rows) {
    std::map<std::string, std::uint32_t, std::less<>> ids;
    always_.assign(rows.size(), false);
    for (std::uint32_t row = 0; row < rows.size(); ++row) {
        std::string_view list = rows[row];
        if (list.empty()) {
            always_[row] = true;
            continue;
        }
        while (!list.empty()) {
            auto const bar = list.find('|');
            std::string word(list.substr(0, bar));
            list = bar == std::string_view::npos ? std::string_view{} : list.substr(bar + 1);
            if (word.empty())
                continue;
            for (auto& c : word)
                c = static_cast<char>(lower(c));
            // A word named by several rows gets one id, the index it is about to take in words_;
            // rows_of_word_ grows in step, so one id serves both.
            auto [at, added] = ids.try_emplace(word, static_cast<std::uint32_t>(words_.size()));
            if (added) {
                words_.push_back(word);
                rows_of_word_.emplace_back();
            }
            rows_of_word_[at->second].push_back(row);
        }
    }
    std::vector<std::vector<std::uint32_t>> by_pair(65536);
    for (std::uint32_t id = 0; id < words_.size(); ++id) {
        auto const& w = words_[id];
        if (w.size() == 1) {
            single_[static_cast<unsigned char>(w[0])].push_back(id);
            has_single_[static_cast<unsigned char>(w[0])] = true;
        } else {
            by_pair[pair_key(w[0], w[1])].push_back(id);
        }
    }
    pairs_.assign(65536 / 64, 0);
    for (std::size_t k = 0; k < by_pair.size(); ++k)
        if (!by_pair[k].empty())
            pairs_[k / 64] |= std::uint64_t{1} << (k % 64);
    // One entry more than there are pairs, so that start_[k + 1] exists for the last pair too; a
    // pair without words has equal bounds.
    start_.assign(65537, 0);
    for (std::size_t k = 0; k < by_pair.size(); ++k) {
        start_[k] = static_cast<std::uint32_t>(ids_.size());
        ids_.insert(ids_.end(), by_pair[k].begin(), by_pair[k].end());
    }
    start_[65536] = static_cast<std::uint32_t>(ids_.size());
}

std::vector<bool> KeywordIndex::rows_to_try(std::string_view text) const {
    std::vector<bool> found(words_.size(), false);
    std::size_t const n = text.size();
    for (std::size_t i = 0; i < n; ++i) {
        auto const c = lower(text[i]);
        if (has_single_[c])
            for (auto id : single_[c])
                found[id] = true;
        if (i + 1 == n)
            break;
        auto const k = pair_key(text[i], text[i + 1]);
        // For "gh" the key is 0x6768, or 26472, which is bit 40 of element 413.
        if ((pairs_[k / 64] >> (k % 64) & 1) == 0)
            continue;
        for (auto j = start_[k]; j < start_[k + 1]; ++j) {
            auto const id = ids_[j];
            if (found[id])
                continue;
            auto const& w = words_[id];
            // i is below n, so the subtraction cannot wrap; the test also keeps text[i + c] below
            // inside the text.
            if (w.size() > n - i)
                continue;
            bool same = true;
            for (std::size_t c = 2; c < w.size() && same; ++c)
                same = lower(text[i + c]) == static_cast<unsigned char>(w[c]);
            found[id] = same;
        }
    }
    std::vector<bool> rows = always_;
    for (std::size_t id = 0; id < words_.size(); ++id)
        if (found[id])
            for (auto row : rows_of_word_[id])
                rows[row] = true;
    return rows;
}

} // namespace quietpad::redact
