// The page calls the core by name through one typed map (the `Commands` interface of
// ui/src/commands.ts); a name there that the window does not answer, or a command the page cannot
// type, is a mistake this test catches before a click does.
#include "commands/dispatcher.h"
#include "platform/files.h"
#include "shell/window_commands.h"

#include <gtest/gtest.h>
#include <regex>
#include <set>
#include <string>

namespace quietpad {
namespace {

/// The member names of `export interface Commands { … }`: the identifier or quoted name that
/// opens each line at the interface's own nesting level, before a ":". Lines inside a member's
/// type (argument objects written over several lines) and comment lines are not members.
std::set<std::string> page_command_names(const std::string& source) {
    std::set<std::string> names;
    auto const start = source.find("export interface Commands {");
    if (start == std::string::npos)
        return names;
    std::regex const member(R"re(^\s*(?:"([^"]+)"|'([^']+)'|([A-Za-z_$][\w$]*))\??\s*:)re");
    int depth = 0; // brackets of member types still open
    std::size_t pos = source.find('\n', start);
    while (pos != std::string::npos && pos + 1 < source.size()) {
        std::size_t const next = source.find('\n', pos + 1);
        std::string const line = source.substr(pos + 1, next - pos - 1);
        pos = next;
        if (depth == 0 && line.starts_with("}"))
            break;
        if (line.find_first_not_of(" \t") == line.find("//"))
            continue;
        std::smatch m;
        if (depth == 0 && std::regex_search(line, m, member))
            names.insert(m[1].matched ? m[1].str() : m[2].matched ? m[2].str() : m[3].str());
        for (std::size_t k = 0; k < line.size(); ++k) {
            char const c = line[k];
            if (c == '{' || c == '<' || c == '(' || c == '[')
                ++depth;
            else if ((c == '}' || c == ')' || c == ']') ||
                     (c == '>' && (k == 0 || line[k - 1] != '=')))
                --depth;
        }
    }
    return names;
}

TEST(CommandList, ReadsQuotedAndPlainMemberNames) {
    std::string const source = "export interface Commands {\n"
                               "  plain: Cmd<None, null>;\n"
                               "  \"quoted_name\": Cmd<{ path: string }, null>;\n"
                               "  optional?: Cmd<\n"
                               "    { nested: string },\n"
                               "    null\n"
                               "  >;\n"
                               "  // a comment: not a command\n"
                               "}\n"
                               "export interface Events {\n"
                               "  \"qtpd://capture\": LastEvent;\n"
                               "}\n";
    EXPECT_EQ(page_command_names(source),
              (std::set<std::string>{"plain", "quoted_name", "optional"}));
}

TEST(CommandList, ThePageTypesExactlyTheCommandsTheWindowAnswers) {
    auto const source = platform::read_file(QTPD_PAGE_COMMANDS);
    ASSERT_TRUE(source) << source.error();
    auto page = page_command_names(*source);
    ASSERT_FALSE(page.empty());

    std::set<std::string> core;
    for (auto const& [name, command] : commands::command_table())
        core.insert(name);
    for (auto const name : shell::kWindowCommands)
        core.insert(std::string(name));

    std::set<std::string> untyped;
    for (auto const& name : core) {
        if (!page.contains(name))
            untyped.insert(name);
    }
    EXPECT_TRUE(untyped.empty()) << "commands the page does not type: "
                                 << ::testing::PrintToString(untyped);
    std::set<std::string> unknown;
    for (auto const& name : page) {
        if (!core.contains(name))
            unknown.insert(name);
    }
    EXPECT_TRUE(unknown.empty()) << "page commands the window does not answer: "
                                 << ::testing::PrintToString(unknown);
}

} // namespace
} // namespace quietpad
