#include <fstream>
#include <map>
#include <regex>

#include "support/feed.h"

TEST(Documents, GiveTheNumbersThatTheLibraryReturns) {
    const std::map<std::string, int> results = {
        {"APR_EINVAL", kInvalid}, {"APR_ENOSOCKET", kNoSession}, {"APR_EBUSY", kBusy}};
    const std::regex name_and_number(R"((APR_[A-Z]+)`? \((\d+)\))");
    for (const std::string document : {"README.md", "include/KOVRAL2Api.h"}) {
        std::ifstream file(SOURCE_FOLDER "/" + document);
        std::map<std::string, int> given;
        std::smatch match;
        for (std::string line; std::getline(file, line);) {
            if (!std::regex_search(line, match, name_and_number)) continue;
            given[match[1]] = std::stoi(match[2]);
            EXPECT_THAT(results, testing::Contains(testing::Pair(match[1], given[match[1]])));
        }
        EXPECT_EQ(given, results) << document;
    }
}
