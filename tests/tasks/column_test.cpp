#include "tasks/card_source.h"
#include "tasks/column.h"
#include "tasks/task_card.h"

#include <gtest/gtest.h>

namespace quietpad::tasks {
namespace {

// The names are what board files hold: they must stay exactly these texts, and nothing else may
// read as a board column (a column of the user's own, the deleted cards' column).
TEST(Column, NamesAreTheBoardFilesTextsAndOnlyTheyParse) {
    struct Case {
        Column column;
        const char* name;
    };
    const Case kCases[] = {
        {Column::Todo, "todo"}, {Column::Doing, "doing"}, {Column::Done, "done"}};
    for (auto const& c : kCases) {
        EXPECT_EQ(column_name(c.column), c.name);
        EXPECT_EQ(parse_column(c.name), c.column);
    }
    for (auto const* other : {"", "Done", "done ", "review", "deleted", "in progress"})
        EXPECT_EQ(parse_column(other), std::nullopt) << other;
    EXPECT_LT(Column::Todo, Column::Doing);
    EXPECT_LT(Column::Doing, Column::Done);

    TaskCard card;
    card.column = "review";
    EXPECT_EQ(card.board_column(), std::nullopt);
    EXPECT_FALSE(card.is_in(Column::Todo));
    card.column = "doing";
    EXPECT_EQ(card.board_column(), Column::Doing);
    EXPECT_TRUE(card.is_in(Column::Doing));

    EXPECT_EQ(source_name(Source::Manual), "manual");
    EXPECT_EQ(source_name(Source::Cli), "cli");
    EXPECT_EQ(source_name(Source::Ai), "ai");
}

} // namespace
} // namespace quietpad::tasks
