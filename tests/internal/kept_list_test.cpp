/*
 * Repeats a subscription to 2000 contracts, then unsubscribes all but two, and holds both calls to
 * a limit on counted comparisons.
 */
#include <utility>

#include "internal/hooks.h"
#include "session/state.h"
#include "support/feed.h"

using KeptList = Feed;

TEST_F(KeptList, IsNotSearchedOnceForEachContractOfARequest) {
    constexpr int kContracts = 2000;
    const std::vector<std::string> contracts = numbered_contracts(kContracts);
    const auto expect_few_comparisons = [](int result) {
        EXPECT_EQ(result, 0);
        EXPECT_GT(t_comparisons, 0);  // or they aren't being counted
        // A search of the whole list per contract would take millions, far above 20,000. The
        // exchange zeroes the counter for the next call.
        EXPECT_LT(std::exchange(t_comparisons, 0), 10 * kContracts);
    };
    start();
    subscribe(contracts);
    t_comparisons = 0;
    expect_few_comparisons(subscribe(contracts));
    // The reversed range skips both ends, so only the first and last contract stay.
    expect_few_comparisons(unsubscribe({contracts.rbegin() + 1, contracts.rend() - 1}));
    EXPECT_THAT(sornet::g_vec_contracts, ElementsAre("100000", "101999"));
}
