/*
 * Counts a latch down from two: a wait times out while one count is left, the second count
 * releases an untimed and a timed waiter, and a third changes nothing.
 */
#include <future>

#include "internal/hooks.h"
#include "support/count_down_latch.h"
#include "support/feed.h"
#include "support/module_pool.h"

using Latch = Feed;

TEST_F(Latch, ReleasesEveryWaiterAtZeroAndStaysThere) {
    const sornet::Pool pool = sornet::make_pool();
    sornet::CountDownLatch latch(2, pool.get());
    latch.countDown();
    EXPECT_FALSE(latch.await(1000));

    std::atomic<bool> waiting{false};
    // Set only after the first await, whose own timed wait could otherwise raise the flag before
    // the waiter exists.
    hooks.timed_wait = [&](apr_interval_time_t time) {
        waiting = true;
        return time;
    };
    auto untimed = std::async(std::launch::async, [&] { latch.await(); });
    auto timed = std::async(std::launch::async, [&] { return latch.await(60'000'000); });
    wait_until("the waiter", [&] { return waiting.load(); });
    latch.countDown();
    EXPECT_EQ(timed.wait_for(kDeadline), std::future_status::ready);
    EXPECT_TRUE(timed.get());
    untimed.get();

    latch.countDown();
    EXPECT_EQ(latch.getCount(), 0);
    EXPECT_TRUE(latch.await(0));
}
