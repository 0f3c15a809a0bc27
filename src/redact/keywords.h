#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quietpad::redact {

/// Which detectors a text can concern, found in one pass over it: each row names words (lower
/// case, "|" between them) of which the text must hold one, ignoring ASCII case, for the row's
/// pattern to be tried; a row that names none is always tried. A hundred and more patterns each
/// searching every diff would cost about a millisecond; most texts hold the words of a handful.
class KeywordIndex {
public:
    KeywordIndex() = default;
    /// One entry a row, as `Detector::keywords` writes them.
    explicit KeywordIndex(std::span<const std::string_view> rows);

    /// For each row, whether the text holds one of its words (or the row names none).
    std::vector<bool> rows_to_try(std::string_view text) const;

private:
    std::vector<std::string> words_;
    std::vector<std::vector<std::uint32_t>> rows_of_word_;
    std::vector<bool> always_;
    /// Which pairs of first bytes begin a word, a bit each: the table below is large, this one
    /// stays in the cache.
    std::vector<std::uint64_t> pairs_;
    /// The words by their first two bytes (lower case): `ids_[start_[k]..start_[k + 1]]`.
    std::vector<std::uint32_t> start_;
    std::vector<std::uint32_t> ids_;
    /// Words of one byte, by that byte.
    std::array<std::vector<std::uint32_t>, 256> single_;
    std::array<bool, 256> has_single_{};
};

} // namespace quietpad::redact
