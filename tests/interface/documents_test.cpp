/*
 * Checks that the documents give, in brackets behind each status name, the number that the library
 * returns.
 */
#include <fstream>
#include <set>

#include "support/feed.h"

TEST(Documents, GiveTheNumbersThatTheLibraryReturns) {
    const std::pair<std::string, int> results[] = {
        {"APR_EINVAL", kInvalid}, {"APR_ENOSOCKET", kNoSession}, {"APR_EBUSY", kBusy}};
    for (const std::string document : {"README.md", "include/KOVRAL2Api.h"}) {
        for (const auto& [name, number] : results) {
            std::ifstream file(SOURCE_FOLDER "/" + document);
            std::set<int> given;  // in brackets, behind the name
            for (std::string last, word; file >> word; last = word) {
                if (last.find(name) != last.npos && word[0] == '(') {
                    // "(16)," yields 16, as stoi stops at the bracket. The set merges repeats, so
                    // only a missing or differing number fails.
                    given.insert(std::stoi(word.substr(1)));
                }
            }
            EXPECT_THAT(given, ElementsAre(number)) << name << " in " << document;
        }
    }
}
