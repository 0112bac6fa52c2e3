// Races, forced by holding one thread at the point that matters.
#include <malloc.h>

#include <future>
#include <set>

#include "internal/hooks.h"
#include "session/channels.h"
#include "session/state.h"
#include "support/feed.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// Under a sanitizer its own allocator is in use, so the heap is measured through the sanitizer's
// function instead of mallinfo2.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
constexpr auto heap_in_use = __sanitizer_get_current_allocated_bytes;
constexpr std::size_t kHeapSlack = 200;
#else
constexpr auto heap_in_use = [] { return mallinfo2().uordblks; };
constexpr std::size_t kHeapSlack = 8192;  // freed blocks in malloc's caches count as in use
#endif

namespace {

// In microseconds, as APR counts time: 0.3 s here and 1 s below. hold_pause recognises a pause by
// its exact length, so these must equal the library's values.
constexpr apr_interval_time_t kDestroyPause = 300'000;
constexpr apr_interval_time_t kReconnectionPause = 1'000'000;

// Tells by the calling thread's role, so it has to be asked from within a hook.
bool on_reconnect() {
    return sornet::t_role == sornet::ThreadRole::reconnection;
}

/// A hundred times as fast. That goes for the heartbeats too, so they count as answered: or a test
/// that is slow for a moment would meet OnHeartBeatLost.
apr_interval_time_t hurried(apr_interval_time_t time) {
    sornet::g_i_heart_best_lost = 0;
    // The pause of 1,000,000 becomes 10,000, or 10 ms.
    return time / 100;
}

// Runs the library with shortened pauses and offers the means to hold one thread while another
// goes on. A test usually blocks a thread at the gate, waits until it is reached, starts the
// competing call with beside(), and waits for a log line that proves how far that has come.
// expect_clean_end then opens the gate and checks that nothing is left over.
class Race : public Feed {
protected:
    void SetUp() override {
        // Before Feed::SetUp, so that the hook is in place before any library thread can read it.
        hooks.sleep = hurried;
        Feed::SetUp();
    }

    /// The gate holds whoever makes this pause.
    void hold_pause(apr_interval_time_t held) {
        hooks.sleep = [this, held](apr_interval_time_t time) {
            if (time == held) gate.pass();
            return hurried(time);
        };
    }

    template <class Work>
    static auto beside(Work work) {
        // The future must be kept: one from std::async waits in its destructor, so dropping it
        // would make the call run to its end on the spot.
        return std::async(std::launch::async, work);
    }

    /// Starts DestoryKOVRAMdApi and returns when it has stopped all but the reconnection.
    std::future<int> destroy_up_to_the_reconnection() {
        auto result = beside([this] { return destroy(); });
        log.wait_for("before joinReconnect apr_thread_join");
        return result;
    }

    void expect_clean_end(std::future<int> destruction) {
        // Must come before get(): the destruction waits for the thread that the gate holds.
        gate.open();
        ASSERT_EQ(destruction.get(), 0);
        expect_resources(0, 0);
        EXPECT_EQ(hooks.pools, 0);
        EXPECT_EQ(hooks.initialisations, 0);

        // Callbacks and connections of the old session would otherwise be taken for the new one's.
        host.take_all();
        server.stop();  // with the connections that nobody accepted
        server.listen();
        api = KOVRAL2Api::CreateKOVRAMdApi();
        // A reconnection that outlived its object would show as a further success in the log or as
        // a flag still set while the new session runs.
        const std::size_t reconnections = log.with("reconnect successfully").size();
        start(kUdp);
        publish(best_quote("NEXT", 1));
        EXPECT_EQ(host.next(), "OnBestQuota NEXT");
        EXPECT_FALSE(sornet::g_b_reconnect);
        EXPECT_THAT(log.with("reconnect successfully"), SizeIs(reconnections));
    }
};

using DestroyMeets = Race;

}  // namespace

TEST_F(DestroyMeets, ALoginAnswer) {
    // Holds the destruction in its own pause, while the receiver is still able to take an answer.
    hold_pause(kDestroyPause);
    connect(kUdp);
    auto destruction = beside([&] { return destroy(); });
    gate.wait_until_reached();
    send("4055|000001|0\r\n");
    EXPECT_EQ(host.next(), "OnRspUserLogin ok");
    // The answer is still reported, but it must not open a channel that nobody would stop.
    EXPECT_EQ(sornet::_s_udp, nullptr);
    expect_clean_end(std::move(destruction));
}

TEST_F(DestroyMeets, AUdpChannelThatOpensBehindItsStop) {
    // Holds the TCP receiver in the middle of opening the channel.
    hooks.socket_bind = [&](int) {
        gate.pass();
        return 0;
    };
    connect(kUdp);
    send("4055|000001|0\r\n");
    gate.wait_until_reached();
    sornet::g_b_login = false;  // as DestoryKOVRAMdApi found it a moment before the answer
    auto destruction = beside([&] { return destroy(); });
    // By now the destruction has reached its wait for the very thread that is held, so the channel
    // comes into being after the UDP stop.
    log.wait_for("before joinTCP apr_thread_join");
    // Put back to what the login answer had set.
    sornet::g_b_login = true;
    expect_clean_end(std::move(destruction));
}

TEST_F(DestroyMeets, ALossThatIsStillStoppingTheUdpChannel) {
    start(kUdp);
    // Logged out, so that the destruction isn't refused. The UDP channel stays open and is there
    // to be stopped.
    send("4056|000001|0\r\n");
    host.next();
    // Holds the UDP receiver inside a callback, so the loss has to wait for it in joinUDP, and the
    // destruction arrives during that wait.
    host.on("OnBestQuota A", [&] { gate.pass(); });
    publish(best_quote("A", 1));
    gate.wait_until_reached();
    peer.close();
    log.wait_for("before joinUDP apr_thread_join");

    auto destruction = beside([&] { return destroy(); });
    wait_until("the stop request", [] { return sornet::g_b_destroy.load(); });
    expect_clean_end(std::move(destruction));
}

TEST_F(DestroyMeets, AReconnectionBetweenAttempts) {
    hold_pause(kReconnectionPause);
    start(kUdp);
    // Without a server the attempts fail, and the reconnection gets to the pause between two of
    // them.
    server.stop();
    peer.close();
    gate.wait_until_reached();
    expect_clean_end(destroy_up_to_the_reconnection());
}

TEST_F(DestroyMeets, AnAttemptWithAddressesLeftToTry) {
    static std::atomic<int> tried{0};
    hooks.socket_connect = [&] {
        // The first Connect is made on the host's thread and has to succeed.
        if (!on_reconnect()) return 0;
        ++tried;
        gate.pass();
        return ETIMEDOUT;
    };
    ASSERT_EQ(connect_to(server.address() + ';' + server.address()), 0);
    accept();
    peer.close();
    gate.wait_until_reached();
    expect_clean_end(destroy_up_to_the_reconnection());
    // The list has two addresses, but the destruction came during the first, so the second must
    // not be tried.
    EXPECT_EQ(tried, 1);
}

TEST_F(DestroyMeets, AReconnectionThatThenConnectsAndLogsIn) {
    // Holds the attempt until the destruction has stopped all the rest, then lets it connect and
    // log in as if nothing had happened.
    hooks.socket_connect = [&] {
        if (on_reconnect()) gate.pass();
        return 0;
    };
    start(kUdp);
    peer.close();
    gate.wait_until_reached();
    auto destruction = destroy_up_to_the_reconnection();
    gate.open();
    accept();
    EXPECT_EQ(heard(), kLoginLine);
    send("4055|000001|0\r\n");
    EXPECT_EQ(host.next(), "OnRspUserLogin ok");
    expect_clean_end(std::move(destruction));
}

TEST_F(DestroyMeets, AReconnectionThatWaitsForTheLogin) {
    hooks.timed_wait = [&](apr_interval_time_t time) {
        // The wait for the login answer is 5 s. The server accepts and stays silent, so the
        // reconnection gets that far.
        EXPECT_EQ(time, 5'000'000);
        gate.pass();
        return hurried(time);
    };
    start(kUdp);
    peer.close();
    accept();
    gate.wait_until_reached();
    expect_clean_end(destroy_up_to_the_reconnection());
}

TEST_F(DestroyMeets, AReconnectionInItsLastPause) {
    // The same length of pause also follows a successful reconnection, and here that one is meant.
    hold_pause(kReconnectionPause);
    start(kUdp);
    peer.close();
    expect_reconnection();
    gate.wait_until_reached();
    peer.close();  // lost again, with nobody left to restore it
    log.wait_for("begin reconnect", 2);
    expect_clean_end(destroy_up_to_the_reconnection());
}

TEST_F(Race, AStopClosesOnceAndOnlyBehindASendUnderWay) {
    static std::atomic<int> closes{0};
    static std::atomic<bool> sending{false};
    hooks.socket_close = [] {
        // A close during a send could let the descriptor's number be given to another socket,
        // which would then get the rest of the line.
        EXPECT_FALSE(sending);
        ++closes;
        return 0;
    };
    hooks.socket_send = [&](std::string_view line) {
        if (line != kLoginLine) return 0;  // a heartbeat
        sending = true;
        // The login stays inside its send until the gate opens, and both stops have to wait for
        // it.
        gate.pass();
        sending = false;
        return 0;
    };
    connect();
    // Marks the end as wanted, so that the receiver's exit isn't answered with a reconnection.
    sornet::g_b_destroy = true;
    auto login = beside([&] { return request_login(); });
    gate.wait_until_reached();
    auto first = beside(sornet::joinTCP);
    auto second = beside(sornet::joinTCP);
    log.wait_for("before tcp_recv apr_thread_exit");
    // Two library threads are left beside the three, and the one socket is still open.
    expect_resources(2 + 3, 1);  // the test's three threads are all still at it
    gate.open();

    // The send was held until after the shutdown, so it finds the connection closed for writing.
    EXPECT_EQ(login.get(), EPIPE);
    EXPECT_EQ(first.get() + second.get(), 0);
    EXPECT_EQ(closes, 1);
}

TEST_F(Race, LinesThatLeaveInPiecesArriveWhole) {
    constexpr int kRequests = 100;
    // Every line needs several sends, so two threads would mix their pieces if nothing kept a line
    // together.
    hooks.send_limit = 3;
    start();
    auto other = beside([&] {
        for (int n = 0; n < kRequests; ++n) EXPECT_EQ(request_change("a", "secret", "c"), 0);
    });
    for (int n = 0; n < kRequests; ++n) EXPECT_EQ(api->SubscribeAll(), 0);
    for (int n = 0; n < 2 * kRequests; ++n) {
        // The order of the two kinds is open. What counts is that each of the 200 lines is whole.
        ASSERT_THAT(heard(), testing::AnyOf("4016|all\r\n", "4058|000001|a|secret|c\r\n"));
    }
}

TEST_F(Race, ALossBeforeANewObjectsConnectHasReturnedIsRestored) {
    recreate();
    // Holds Connect right after its first thread has started, the one that receives.
    hooks.thread_started = [&] { gate.pass(); };
    auto result = beside([&] { return connect_to(server.address()); });
    accept();
    peer.close();
    log.wait_for("before tcp_recv apr_thread_exit");
    gate.open();
    EXPECT_EQ(result.get(), 0);
    // Nobody has logged in on the new object, so the login that is repeated has empty fields.
    expect_reconnection("4055|000001||\r\n");
}

TEST_F(Race, ALoginAnswerEndsTheReconnectionsWaitWhateverItSays) {
    static std::atomic<int> waits{0};
    hooks.timed_wait = [](apr_interval_time_t) {
        ++waits;
        // Longer than any wait of the test, so the expected log line can come in time only if the
        // answer ends the wait.
        return apr_time_from_sec(2 * kDeadline.count());
    };
    start();
    for (const auto& [answer, outcome] : {std::pair{"4055|000001|1\r\n", "reconnect login failed"},
                                          {"4055|000001|0\r\n", "reconnect login successful"}}) {
        waits = 0;
        peer.close();
        accept();
        // The answer has to arrive during the wait; one that came earlier would not test the
        // waking.
        wait_until("the reconnection to wait", [] { return waits > 0; });
        send(answer);
        log.wait_for(outcome);
    }
}

TEST_F(Race, NoRestoreCanComeBetweenARequestAndItsKeptValue) {
    static std::vector<std::string> unguarded;
    // The capture is evaluated here, on the test's thread, which plays the host.
    hooks.socket_send = [host_thread = std::this_thread::get_id()](std::string_view line) {
        const auto is_free = [] {
            // Has to run on another thread: try_lock by a thread that already holds the mutex says
            // nothing useful. A lock that it does get is released at once.
            return std::unique_lock(sornet::g_mutex_request, std::try_to_lock).owns_lock();
        };
        if (std::this_thread::get_id() == host_thread && beside(is_free).get()) {
            unguarded.emplace_back(line);
        }
        return 0;
    };
    start();
    subscribe({"A"});
    unsubscribe({"A"});
    api->SubscribeAll();
    api->UnSubscribeAll();
    request_change("a", "secret", "c");  // keeps nothing
    // The other requests held the mutex while they sent, so a restore can't slip in between the
    // bytes and the kept value that belongs to them.
    EXPECT_THAT(unguarded, ElementsAre("4058|000001|a|secret|c\r\n"));
}

TEST_F(Race, TheReconnectionSendsWhatTheHostIsJustChanging) {
    const std::string new_login = "4055|000001|other|secret\r\n";
    start();
    subscribe({"A", "B"});
    {
        // As a request of the host's does, from a moment before the reconnection gets there.
        const std::lock_guard request(sornet::g_mutex_request);
        peer.close();
        accept();
        log.wait_for("reconnect successfully");
        request_login("other", "secret");
    }
    EXPECT_EQ(heard(), new_login);
    // The first line is the host's own login, the second the reconnection's. The latter read the
    // kept login after it got the mutex, and so sends the new one.
    EXPECT_EQ(heard(), new_login);
    {
        const std::lock_guard request(sornet::g_mutex_request);
        grant_login();
        log.wait_for("reconnect login successful");
        // The login answer is in, but the restore still waits for the mutex. It must build its
        // list afterwards and leave out "A".
        unsubscribe({"A"});
    }
    EXPECT_EQ(heard(), "4017|A\r\n");
    EXPECT_EQ(heard(), "4016|B\r\n");
}

TEST_F(Race, TheHostsSubscriptionOutlivesARestoreInSeveralRequests) {
    hooks.socket_send = [this, sends = 0](auto) mutable {
        // The role is checked first, so the count belongs to the reconnection alone. Its first
        // send is the login.
        if (on_reconnect() && ++sends == 2) gate.pass();  // the first request of the restore
        return 0;
    };
    start();
    // 201 names need two requests, 200 and 1, which leaves a gap for the host's call to fall into.
    subscribe(numbered_contracts(201));
    // Runs on the thread that takes the login answer and calls SubscribeAll while the restore is
    // held in its first request.
    host.on("OnRspUserLogin ok", [&] {
        gate.wait_until_reached();
        api->SubscribeAll();
    });
    peer.close();
    accept();
    heard();
    send("4055|000001|0\r\n");
    log.wait_for("enter KOVRAL2Api::SubscribeAll");
    gate.open();
    EXPECT_EQ(heard(), "4011|tcp|00000\r\n");
    EXPECT_THAT(heard(), testing::EndsWith("|100199\r\n"));
    EXPECT_EQ(heard(), "4016|100200\r\n");
    // Comes after the whole restore. Were it sent between the two parts, the old list's rest would
    // follow it and be the last word at the server.
    EXPECT_EQ(heard(), "4016|all\r\n");
    host.next();

    peer.close();
    expect_reconnection();
    // The restore hasn't overwritten the newer value with the list that it was sending.
    EXPECT_EQ(heard(), "4016|all\r\n");
}

TEST_F(Race, ThirtyLossesCostNothingThatStaysWithShippedLogging) {
    static std::atomic<int> attempts{0};
    // Attempts 0, 3, 6 and so on succeed. The first Connect takes number 0, and each loss then
    // costs two refusals before a connection.
    hooks.socket_connect = [] { return attempts++ % 3 == 0 ? 0 : ECONNREFUSED; };
    const auto lose = [&](int times) {
        for (int n = 0; n < times; ++n) {
            peer.close();
            expect_reconnection();
            EXPECT_EQ(heard(), "4016|A\r\n");
        }
        wait_until("the reconnection's end", [] { return !sornet::g_b_reconnect; });
        expect_resources(4, 2);
    };
    log.use_shipped_file();
    start(kUdp);
    subscribe({"A"});
    // Done before measuring, so that one-time allocations don't look like a leak.
    lose(3);  // what is allocated on first use
    const std::size_t heap = heap_in_use();
    const int pools = hooks.pools;

    lose(30);
    // The new threads may still be writing their first lines.
    wait_until("the heap to be level", [&] { return heap_in_use() <= heap + kHeapSlack; });
    EXPECT_EQ(hooks.pools, pools);
    EXPECT_EQ(hooks.initialisations, 2);
}

TEST_F(Race, TheThreadsPauseAsPromisedAndKeepTheSessionAlive) {
    // Several library threads pause at the same time, and the set can't take that without a lock.
    static std::mutex mutex;
    static std::set<apr_interval_time_t> pauses;
    hooks.sleep = [](apr_interval_time_t time) {
        const std::lock_guard lock(mutex);
        // Records the time asked for, not the shortened one.
        pauses.insert(time);
        return hurried(time);
    };
    start();
    peer.close();
    expect_reconnection();
    heard();
    EXPECT_EQ(peer.read_line(kDeadline), "ahbs\r\n");
    request_logout();
    send("4056|000001|0\r\n");
    // destroy() is repeated until the logout answer has been handled; before that it returns an
    // error.
    wait_until("the logout", [&] { return destroy() == 0; });
    // The set drops repetitions and sorts, so these are all the distinct pauses in rising order. A
    // pause of another length anywhere would fail the test.
    EXPECT_THAT(pauses, ElementsAre(50'000, 100'000, kDestroyPause, kReconnectionPause));
}
