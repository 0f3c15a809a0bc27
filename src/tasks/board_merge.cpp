/*
 * Turns board text into items with an optional deletion time and back, folds several versions of a
 * board into one, and splits text with git's conflict markers into two candidate texts. Parsing
 * leaves the cards to parse_board and adds deletions in a second pass. Merging keeps one item per
 * card, comparing update times as moments and falling back on the formatted text, so the winner
 * does not depend on argument order.
 */
#include "tasks/board_merge.h"

#include "tasks/task_json.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <map>
#include <tuple>

namespace quietpad::tasks {
namespace {

constexpr std::string_view kDeletedAt = "deletedAt";

// Takes digits alone, no sign or space, and answers nothing when the text is too short, so callers
// need no length check. In "2024-05-01", position 5 and count 2 give 5.
std::optional<int> digits_at(std::string_view text, std::size_t at, std::size_t count) {
    if (at + count > text.size())
        return std::nullopt;
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// An RFC 3339 time as seconds and nanoseconds since the epoch, so that times written with
// different fractions or offsets compare as the moments they name; none for other text.
std::optional<std::pair<std::int64_t, std::int64_t>> moment(std::string_view text) {
    auto const year = digits_at(text, 0, 4);
    auto const month = digits_at(text, 5, 2);
    auto const day = digits_at(text, 8, 2);
    auto const hour = digits_at(text, 11, 2);
    auto const minute = digits_at(text, 14, 2);
    auto const second = digits_at(text, 17, 2);
    // The optionals are tested first: a present second means at least 19 characters, which keeps
    // the separator lookups in range.
    if (!year || !month || !day || !hour || !minute || !second || text[4] != '-' ||
        text[7] != '-' || (text[10] != 'T' && text[10] != 't' && text[10] != ' ') ||
        text[13] != ':' || text[16] != ':')
        return std::nullopt;
    std::size_t at = 19;
    std::int64_t nanos = 0;
    if (at < text.size() && text[at] == '.') {
        // The first fraction digit is worth 100,000,000 ns, so ".25" gives 200,000,000 +
        // 50,000,000. After nine digits the scale is 0 and further digits add nothing.
        std::int64_t scale = 100'000'000;
        for (++at; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
            nanos += (text[at] - '0') * scale;
            scale /= 10;
        }
    }
    std::int64_t offset = 0;
    std::string_view const zone = text.substr(std::min(at, text.size()));
    if (zone == "Z" || zone == "z") {
        offset = 0;
    } else if (zone.size() == 6 && (zone[0] == '+' || zone[0] == '-') && zone[3] == ':') {
        auto const oh = digits_at(zone, 1, 2);
        auto const om = digits_at(zone, 4, 2);
        if (!oh || !om)
            return std::nullopt;
        // The offset is how far local time runs ahead of UTC and is subtracted below:
        // 12:00:00+02:00 has offset 7200 and becomes 10:00:00 UTC.
        offset = (std::int64_t{*oh} * 60 + *om) * 60 * (zone[0] == '-' ? -1 : 1);
    } else {
        return std::nullopt;
    }
    std::chrono::year_month_day const date{std::chrono::year{*year},
                                           std::chrono::month{static_cast<unsigned>(*month)},
                                           std::chrono::day{static_cast<unsigned>(*day)}};
    // Turns away days the calendar lacks, such as 30 February, before the conversion to a day
    // count.
    if (!date.ok())
        return std::nullopt;
    std::int64_t const days = std::chrono::sys_days(date).time_since_epoch().count();
    std::int64_t const seconds =
        days * 86400 + std::int64_t{*hour} * 3600 + std::int64_t{*minute} * 60 + *second - offset;
    return std::pair{seconds, nanos};
}

// Orders texts naming times by the moment named; texts that name none come first, by bytes.
auto time_order(std::string_view text) {
    auto const at = moment(text);
    // Texts without a moment share a zero pair, which leaves the text itself to order them. The
    // tuple views the caller's string, which must outlive it.
    return std::tuple(at.has_value(), at.value_or(std::pair<std::int64_t, std::int64_t>{}), text);
}

std::string item_text(const BoardItem& item) {
    return format_board_items({item});
}

// True when `a` should give way to `b` as the version of one card.
bool older(const BoardItem& a, const BoardItem& b) {
    // Only updated_at is compared here, so a deletion outranks an earlier edit through that
    // member, not through the value of deleted_at.
    auto const ta = time_order(a.card.updated_at);
    auto const tb = time_order(b.card.updated_at);
    if (ta != tb)
        return ta < tb;
    // At the same moment a deletion wins, then the bytes decide, the same on every machine.
    if (a.deleted_at.has_value() != b.deleted_at.has_value())
        return !a.deleted_at.has_value();
    // Of two items with the same text neither is older, and the merge keeps the one it already
    // has.
    return item_text(a) < item_text(b);
}

} // namespace

Result<std::vector<BoardItem>> parse_board_items(std::string_view text) {
    auto cards = TRY(parse_board(text));
    std::vector<BoardItem> items;
    items.reserve(cards.size());
    for (auto& card : cards)
        items.push_back({std::move(card), std::nullopt});
    // Only boards that remember a deletion need the second look at the members.
    if (text.find("\"deletedAt\"") == std::string_view::npos)
        return items;
    // Parsing without exceptions yields a discarded value on error, which is no array, so the next
    // check covers it. Deletions are matched to cards by position, which needs equal lengths.
    Json const document = Json::parse(text, nullptr, false);
    if (!document.is_array() || document.size() != items.size())
        return items;
    for (std::size_t i = 0; i < items.size(); ++i) {
        auto const it = document[i].find(std::string(kDeletedAt));
        if (it != document[i].end() && it->is_string())
            items[i].deleted_at = it->get<std::string>();
    }
    return items;
}

std::string format_board_items(const std::vector<BoardItem>& items) {
    bool const any_deleted =
        std::any_of(items.begin(), items.end(), [](const auto& i) { return i.deleted_at; });
    if (!any_deleted) {
        std::vector<TaskCard> cards;
        cards.reserve(items.size());
        for (auto const& item : items)
            cards.push_back(item.card);
        return format_board(cards);
    }
    // Insertion order is kept, so deletedAt, added after to_json has filled the card, comes out
    // last.
    OrderedJson out = OrderedJson::array();
    for (auto const& item : items) {
        OrderedJson card = to_json(item.card);
        if (item.deleted_at)
            card[std::string(kDeletedAt)] = *item.deleted_at;
        out.push_back(std::move(card));
    }
    // Bytes that are not valid UTF-8 become the replacement character; the default handler would
    // throw.
    return out.dump(2, ' ', false, Json::error_handler_t::replace);
}

std::vector<TaskCard> live_cards(const std::vector<BoardItem>& items) {
    std::vector<TaskCard> cards;
    cards.reserve(items.size());
    for (auto const& item : items) {
        if (!item.deleted_at)
            cards.push_back(item.card);
    }
    return cards;
}

std::vector<BoardItem> merge_boards(const std::vector<std::vector<BoardItem>>& versions) {
    // A card is known by its id and its creation time: two machines that created cards in the
    // same millisecond made two cards, not two versions of one.
    std::map<std::pair<std::string, std::string>, BoardItem> newest;
    // With updates at 10:05, 10:00 and 10:07 for one card, the first is stored, the second ignored
    // and the third replaces it.
    for (auto const& version : versions) {
        for (auto const& item : version) {
            auto key = std::pair(item.card.id, item.card.created_at);
            auto const it = newest.find(key);
            if (it == newest.end())
                newest.emplace(std::move(key), item);
            else if (older(it->second, item))
                it->second = item;
        }
    }
    std::vector<BoardItem> merged;
    merged.reserve(newest.size());
    for (auto& [key, item] : newest)
        merged.push_back(std::move(item));
    // The map runs by id, so creation order needs this sort. Creation text and id together are
    // unique among the merged cards, so no two tie.
    std::stable_sort(merged.begin(), merged.end(), [](const BoardItem& a, const BoardItem& b) {
        return std::tuple(time_order(a.card.created_at), std::string_view(a.card.id)) <
               std::tuple(time_order(b.card.created_at), std::string_view(b.card.id));
    });
    return merged;
}

Result<std::optional<std::pair<std::string, std::string>>>
split_git_conflict(std::string_view text) {
    enum class Side { Both, Ours, Base, Theirs };
    Side side = Side::Both;
    bool found = false;
    std::string ours;
    std::string theirs;
    std::size_t pos = 0;
    // Lines outside a conflict go to both texts: the lines a, <<<<<<<, b, =======, c, >>>>>>>, d
    // give a, b, d as ours and a, c, d as theirs.
    while (pos < text.size()) {
        std::size_t const eol = text.find('\n', pos);
        // The newline stays part of the line, so both sides keep their line ends byte for byte.
        std::size_t const end = eol == std::string_view::npos ? text.size() : eol + 1;
        std::string_view const line = text.substr(pos, end - pos);
        pos = end;
        auto const marker = [&](std::string_view mark) {
            // The character after the seven signs is checked too, so a run of eight is ordinary
            // text.
            return line.starts_with(mark) &&
                   (line.size() == mark.size() || line[mark.size()] == ' ' ||
                    line[mark.size()] == '\n' || line[mark.size()] == '\r');
        };
        if (marker("<<<<<<<")) {
            if (side != Side::Both)
                return fail("unbalanced git conflict markers");
            side = Side::Ours;
            found = true;
        } else if (marker("|||||||") && side == Side::Ours) {
            side = Side::Base;
        } else if (marker("=======") && (side == Side::Ours || side == Side::Base)) {
            // Outside these two states a line of equals signs is ordinary text and is copied
            // below.
            side = Side::Theirs;
        } else if (marker(">>>>>>>")) {
            if (side != Side::Theirs)
                return fail("unbalanced git conflict markers");
            side = Side::Both;
        } else {
            if (side == Side::Both || side == Side::Ours)
                ours += line;
            if (side == Side::Both || side == Side::Theirs)
                theirs += line;
        }
    }
    if (side != Side::Both)
        return fail("unbalanced git conflict markers");
    if (!found)
        return std::optional<std::pair<std::string, std::string>>{};
    return std::optional(std::pair(std::move(ours), std::move(theirs)));
}

} // namespace quietpad::tasks
