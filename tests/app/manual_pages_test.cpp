// The manual pages of quarri and quarri-sim against the programs' own usage: an option added to a
// program and not to its page, or one dropped from the program and left in the page, fails here.
#include "app/sim/sim_options.h"
#include "app/window/window_options.h"
#include "test_support.h"
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <set>
#include <stdexcept>

namespace {

struct ManualCase {
    std::string name;
    std::string page; // in docs/
    std::string usage;
    // Reads a command line as the program does; throws on one it refuses.
    std::function<void(const std::vector<std::string>&)> parse;
};

void PrintTo(const ManualCase& program, std::ostream* out) {
    *out << program.page;
}

// The long options a text names: "--" and words of small letters joined by "-".
std::set<std::string> LongOptions(const std::string& text) {
    std::set<std::string> found;
    for (std::size_t at = text.find("--"); at != std::string::npos; at = text.find("--", at)) {
        const std::size_t end =
            std::min(text.find_first_not_of("abcdefghijklmnopqrstuvwxyz-", at + 2), text.size());
        std::string option = text.substr(at, end - at);
        while (option.ends_with('-')) {
            option.pop_back();
        }
        if (option.size() > 2) {
            found.insert(option);
        }
        at = end;
    }
    return found;
}

// The page's OPTIONS section, its hyphens as the reader sees them.
std::string OptionsSection(const std::string& page) {
    const std::string text = ReadBytes(std::string(QUARRI_SOURCE_DIR) + "/docs/" + page);
    const std::size_t begin = text.find("\n.SH OPTIONS\n");
    if (begin == std::string::npos) {
        throw std::runtime_error(page + " has no OPTIONS section");
    }
    std::string section = text.substr(begin, text.find("\n.SH ", begin + 1) - begin);
    for (std::size_t at = section.find("\\-"); at != std::string::npos;
         at = section.find("\\-", at)) {
        section.erase(at, 1);
    }
    return section;
}

// Whether the program knows the option, given alone: refused for a missing value is known.
bool Takes(const ManualCase& program, const std::string& option) {
    try {
        program.parse({option});
        return true;
    } catch (const std::runtime_error& refused) {
        return !std::string(refused.what()).starts_with("unknown option");
    }
}

std::string WindowUsage() {
    std::string usage;
    for (const char* line : WindowOptionsHelp) {
        usage += std::string(line) + "\n";
    }
    return usage;
}

class ManualPage : public testing::TestWithParam<ManualCase> {};

TEST_P(ManualPage, ListsTheOptionsOfTheUsageAndNoOthers) {
    const ManualCase& program = GetParam();
    const std::set<std::string> listed = LongOptions(OptionsSection(program.page));
    const std::set<std::string> used = LongOptions(program.usage);
    ASSERT_FALSE(used.empty());
    for (const std::string& option : used) {
        EXPECT_TRUE(listed.contains(option)) << program.page << " leaves out " << option;
    }
    for (const std::string& option : listed) {
        EXPECT_TRUE(Takes(program, option))
            << program.page << " lists " << option << ", which the program does not take";
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, ManualPage,
                         testing::Values(ManualCase{"Window", "quarri.6", WindowUsage(),
                                                    [](const std::vector<std::string>& line) {
                                                        ParseWindowCommandLine(line);
                                                    }},
                                         ManualCase{"Simulator", "quarri-sim.6", SimUsage,
                                                    [](const std::vector<std::string>& line) {
                                                        ParseSimArguments(line);
                                                    }}),
                         [](const testing::TestParamInfo<ManualCase>& tested) {
                             return tested.param.name;
                         });

} // namespace
