/*
 * Tests a tag by linear search through kEntryTags, so "Bugfix" is rejected.
 */
#include "storage/entry_tags.h"

#include <algorithm>

namespace quietpad::storage {

bool is_entry_tag(std::string_view tag) {
    return std::find(kEntryTags.begin(), kEntryTags.end(), tag) != kEntryTags.end();
}

} // namespace quietpad::storage
