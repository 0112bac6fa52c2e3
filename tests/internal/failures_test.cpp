// What the system can refuse, and what only Windows does.

#include <apr_portable.h>
#include <unistd.h>

#include <future>

#include "internal/hooks.h"
#include "session/channels.h"
#include "session/state.h"
#include "support/feed.h"

using Failure = Feed;
using PortSearch = Feed;
using OwnRequests = FeedInEachMode;
// Runs the TEST_P below in each quote mode, which it reads with GetParam.
IN_EACH_MODE(OwnRequests);

TEST_F(Failure, OfAnyThreadStartLeavesNothingBehind) {
    static std::atomic<int> starts_to_allow{0};
    // Counts down and fails the call that finds 0. With 1 allowed, the first start passes, the
    // second fails and leaves -1, and later starts pass again. A Connect starts three threads, so
    // 0, 1 and 2 fail each of them in turn.
    hooks.thread_create = [] { return starts_to_allow-- == 0 ? EAGAIN : 0; };
    for (const int allowed : {0, 1, 2}) {
        starts_to_allow = allowed;
        testing::internal::CaptureStdout();
        const int result = connect_to(server.address());
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "Resource temporarily unavailable");
        EXPECT_EQ(result, EAGAIN);
        // The TCP connection is made before the threads are started, so the server has one to
        // accept and then sees it end.
        accept();
        expect_session_end();
        expect_resources(0, 0);
    }
    start();
    expect_resources(3, 1);

    starts_to_allow = 0;  // and within a reconnection it is one more failed attempt
    peer.close();
    // This attempt connects but can't start its thread, so its session ends. The following attempt
    // succeeds.
    accept();
    expect_session_end();
    expect_reconnection();
    expect_resources(3, 1);
}

TEST_F(Failure, ToSetNoDelayIsOnlyLogged) {
    // start() has to succeed all the same.
    hooks.socket_opt_set = [] { return APR_ENOTIMPL; };
    start();
    EXPECT_THAT(log.with("nodelay"), ElementsAre("INFO set nodelay failed"));
}

TEST_F(Failure, OfASendWithNothingOutLeavesTheSessionAloneAndIsNever1) {
    static std::atomic<apr_status_t> next_status{0};
    // exchange hands out the status once and puts 0 back, so one send fails and the next goes
    // through.
    hooks.socket_send = [](auto) { return next_status.exchange(0); };
    start();
    next_status = APR_TIMEUP;
    EXPECT_EQ(api->SubscribeAll(), APR_TIMEUP);
    // EPERM is 1 on Linux, the result that means "not logged in". The library returns APR_EACCES
    // instead, to keep the two apart.
    next_status = EPERM;
    EXPECT_EQ(api->SubscribeAll(), APR_EACCES);
    expect_no_request();
    expect_no_callback();
}

TEST_P(OwnRequests, ThatFailWithNothingOutEndTheSessionAndAreMadeUpFor) {
    static std::atomic<const char*> failing{nullptr};  // how the line begins that fails, once
    // rfind from position 0 is a prefix test. The hook disarms itself when it matches, so the same
    // request succeeds in the next reconnection.
    hooks.socket_send = [](std::string_view line) {
        const char* start = failing;
        if (start == nullptr || line.rfind(start, 0) != 0) return 0;
        failing = nullptr;
        return APR_TIMEUP;
    };
    // Causes a loss, lets one own request of the first reconnection fail, and expects that session
    // to end and a second reconnection to work.
    const auto fail = [&](const char* start, const std::string& request) {
        const std::string line = "INFO @ " + request + " not sent, ending the session rv=: 70007";
        // "restore" is used twice, so the lines are counted relative to those already there.
        const std::size_t before = log.with(line).size();
        failing = start;
        peer.close();
        accept();
        // If the login line is the one that fails, the server hears nothing that it could answer.
        if (request != "re-login") {
            EXPECT_EQ(heard(), kLoginLine);
            send("4055|000001|0\r\n");
            EXPECT_EQ(host.next(), "OnRspUserLogin ok");
        }
        expect_session_end();
        EXPECT_THAT(log.with(line), SizeIs(before + 1));
        expect_reconnection();
    };
    start(GetParam());
    // The restore packs 200 names into a request, so 401 names make three: from 100000, from
    // 100200, and 100400 alone.
    subscribe(numbered_contracts(401));

    // Of the restore's three requests the second fails, so a good one follows it.
    for (const auto& [start, request] : {std::pair{"4055", "re-login"},
                                         {"4011", "quote channel registration"},
                                         {"4016|100200", "restore"}}) {
        fail(start, request);
        EXPECT_THAT(heard(), testing::StartsWith("4016|100000|"));
        EXPECT_THAT(heard(), testing::StartsWith("4016|100200|"));
        EXPECT_EQ(heard(), "4016|100400\r\n");
    }
    // Replaces the kept list, so the restore is now a single line.
    api->SubscribeAll();
    fail("4016", "restore");
    EXPECT_EQ(heard(), "4016|all\r\n");
    // Of the eight reconnections, the one whose login never left waited for no answer.
    EXPECT_THAT(log.with("reconnect await"), SizeIs(7));
}

TEST_F(Failure, OfAConnectionThatWindowsHasTimedOutIsALoss) {
    static std::atomic<apr_status_t> next_status{0};
    hooks.socket_recv = [] { return next_status.exchange(0); };
    start();
    // The peer stays open, so this status alone must bring about the reconnection.
    next_status = 730060;
    expect_reconnection();
}

TEST_F(Failure, OfCloseAndShutdownDoesNotKeepAStopFromEndingItsThread) {
    // The hook makes the real close and then reports EIO. The shutdown below isn't made at all.
    hooks.socket_close = [] { return EIO; };
    hooks.socket_shutdown = [] { return ENOTCONN; };  // on Windows it doesn't wake a receive
    // Set by the callback, which runs on the UDP receiver. That way the poll of this thread alone
    // is stretched.
    static thread_local bool on_udp_recv = false;
    static std::atomic<bool> waiting{false};
    hooks.poll = [](apr_interval_time_t time) {
        if (!on_udp_recv) return time;
        waiting = true;
        return apr_time_from_sec(2 *
                                 kDeadline.count());  // only the stop's datagram ends it in time
    };
    start(kUdp);
    host.on("OnBestQuota A", [] { on_udp_recv = true; });
    publish(best_quote("A", 1));
    host.next();
    // The stop must meet a receiver that is already waiting. One that hadn't begun could end
    // without being woken.
    wait_until("the next receive", [] { return waiting.load(); });
    auto stop = std::async(std::launch::async, sornet::joinUDP);
    // The poll would last twice kDeadline, so being ready within it proves that the receiver was
    // woken.
    EXPECT_EQ(stop.wait_for(kDeadline), std::future_status::ready);
    // The error of the close is passed on, although the thread and the socket are gone.
    EXPECT_EQ(stop.get(), EIO);
    expect_resources(3, 1);

    send("4056|000001|0\r\n");
    host.next();
    EXPECT_EQ(destroy(), 0);
    expect_resources(0, 0);
}

TEST_F(Failure, OfAUdpReceivePassesUnlessTheSocketIsUnusable) {
    constexpr apr_status_t kOversizedOnWindows = 730040;
    static std::atomic<int> pauses{0};
    hooks.sleep = [](apr_interval_time_t time) {
        // Other threads sleep too, so pauses are counted by role.
        if (sornet::t_role == sornet::ThreadRole::receiver) ++pauses;
        return time;
    };
    hooks.socket_recvfrom = [&] {
        gate.pass();  // until the datagram is there for the one real receive
        // Played in order: two errors that call for a pause, two that don't, then 0 for the real
        // receive, and last EBADF, which ends the thread. Calls beyond the sixth get EBADF again.
        static const apr_status_t statuses[] = {ENOMEM,     ENOMEM, kOversizedOnWindows,
                                                APR_TIMEUP, 0,      EBADF};
        static int calls = 0;
        return statuses[std::min(calls++, 5)];
    };
    start(kUdp);
    publish(best_quote("A", 1));
    apr_os_sock_t descriptor = -1;
    apr_os_sock_get(&descriptor, sornet::_s_udp);
    // Waits on a duplicate, so that the library's own descriptor stays open. Once the datagram is
    // there, the one real receive is sure to find it.
    ASSERT_TRUE(simulator::Socket(dup(descriptor)).wait_readable(kDeadline));
    gate.open();
    EXPECT_EQ(host.next(), "OnBestQuota A");
    log.wait_for("before udp_recv apr_thread_exit");
    // One for each ENOMEM; the oversized datagram and the timeout go on at once.
    EXPECT_EQ(pauses, 2);
    EXPECT_THAT(log.with("udp recv failed"), SizeIs(1));
}

TEST_F(Failure, OfAUdpSocketThatOthersShutDownDoesNotSpin) {
    start(kUdp);
    // A receive on such a socket returns at once instead of waiting, so the thread has to end
    // rather than try again forever.
    apr_socket_shutdown(sornet::_s_udp, APR_SHUTDOWN_READWRITE);
    log.wait_for("before udp_recv apr_thread_exit");
}

TEST_F(PortSearch, SkipsATakenPort) {
    const simulator::DatagramSocket taken;
    // Makes the search begin at a port that can't be bound.
    sornet::udp_recv_port = taken.socket().port();
    start(kUdp);
    EXPECT_GT(udp_port, taken.socket().port());
    // The third socket is the test's own, "taken".
    expect_resources(4, 3);
    publish(best_quote("A", 1));
    EXPECT_EQ(host.next(), "OnBestQuota A");
}

TEST_F(PortSearch, GoesRoundOnceAndIsTriedAgainByTheNextLogin) {
    static std::atomic<bool> all_taken{true};
    static std::atomic<bool> no_threads{false};
    static std::vector<int> tried;
    hooks.socket_bind = [](int port) {
        tried.push_back(port);
        return all_taken ? EADDRINUSE : 0;
    };
    hooks.thread_create = [] { return no_threads ? EAGAIN : 0; };
    // A login counts as successful even when no channel can be opened. Nothing is registered then,
    // and no thread or socket of the attempt remains.
    const auto expect_login_without_channel = [&] {
        send("4055|000001|0\r\n");
        EXPECT_EQ(host.next(), "OnRspUserLogin ok");
        expect_no_request();
        expect_resources(3, 1);
    };
    sornet::udp_recv_port = 65534;
    connect(kUdp);

    expect_login_without_channel();
    // 65535 - 30004 + 1 = 35,532 ports, each tried once. From 65534 the search goes to 65535,
    // wraps to 30004 and ends at 65533, just before its start.
    ASSERT_THAT(tried, SizeIs(65535 - 30004 + 1));
    EXPECT_THAT((std::vector{tried[0], tried[1], tried[2], tried.back()}),
                ElementsAre(65534, 65535, 30004, 65533));

    // Now the bind succeeds and the receiver's thread fails, which must give the socket back as
    // well.
    all_taken = false;
    no_threads = true;
    expect_login_without_channel();
    EXPECT_THAT(log.with("INFO @ udp init failed"), SizeIs(2));

    no_threads = false;
    // Still the same session: its next login answer opens the channel that the first two couldn't.
    log_in();
    publish(best_quote("A", 1));
    EXPECT_EQ(host.next(), "OnBestQuota A");
}
