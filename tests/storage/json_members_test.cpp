// Members of JSON read from outside: taken only with the expected type, absent otherwise.
#include "storage/json_members.h"

#include <gtest/gtest.h>

namespace quietpad::storage {
namespace {

TEST(JsonMembers, OnlyAMemberOfTheExpectedTypeCounts) {
    // The number 0 shows that nothing is converted to a boolean, and the null member that a
    // present null reads like an absent key.
    Json const object = {{"text", "hi"}, {"yes", true},          {"no", false},
                         {"zero", 0},    {"nested", {{"a", 1}}}, {"null", nullptr}};
    struct Case {
        const char* key;
        std::optional<std::string> text;
        // Empty for an absent member or one of another type, which differs from a stored false.
        std::optional<bool> flag;
        bool is_object;
    };
    Case const kCases[] = {
        {"text", "hi", std::nullopt, false},
        {"yes", std::nullopt, true, false},
        {"no", std::nullopt, false, false},
        {"zero", std::nullopt, std::nullopt, false},
        {"nested", std::nullopt, std::nullopt, true},
        {"null", std::nullopt, std::nullopt, false},
        {"absent", std::nullopt, std::nullopt, false},
    };
    for (auto const& c : kCases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(string_member(object, c.key), c.text);
        EXPECT_EQ(bool_member(object, c.key), c.flag);
        // An empty optional compared with true gives false, so is_true_member folds absent, wrong
        // type and false into one answer, where bool_member keeps false apart.
        EXPECT_EQ(is_true_member(object, c.key), c.flag == true);
        EXPECT_EQ(object_member(object, c.key) != nullptr, c.is_object);
    }
    // Not an object at all: nothing is a member.
    for (Json const& other : {Json::array({"text"}), Json("text"), Json(nullptr)}) {
        // Two of these values contain "text" as an element or as the whole string. Only a key of
        // an object may match, not a value.
        EXPECT_EQ(string_member(other, "text"), std::nullopt);
        EXPECT_EQ(bool_member(other, "text"), std::nullopt);
        EXPECT_EQ(object_member(other, "text"), nullptr);
    }
}

} // namespace
} // namespace quietpad::storage
