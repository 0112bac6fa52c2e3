// How the library's sockets are set up, and how it waits on them.
#include <apr_portable.h>
#include <netinet/tcp.h>
#include <pthread.h>
#include <signal.h>

#include <future>

#include "internal/hooks.h"
#include "session/channels.h"
#include "session/state.h"
#include "support/feed.h"

using Sockets = Feed;

TEST_F(Sockets, LeaveNoTimeOutToTheSystemAndDelayNoRequest) {
    start(kUdp);
    for (apr_socket_t* sock : {sornet::_s.load(), sornet::_s_udp.load()}) {
        // Starts at -1, so that a call that leaves it untouched fails the check.
        apr_interval_time_t timeout = -1;
        apr_socket_timeout_get(sock, &timeout);
        EXPECT_EQ(timeout,
                  0);  // of a positive one APR makes SO_SNDTIMEO and SO_RCVTIMEO on Windows
    }
    apr_os_sock_t descriptor = -1;
    apr_os_sock_get(&descriptor, sornet::_s);
    int nodelay = 0;
    socklen_t size = sizeof nodelay;
    getsockopt(descriptor, IPPROTO_TCP, TCP_NODELAY, &nodelay, &size);
    EXPECT_NE(nodelay, 0);
}

TEST_F(Sockets, AreWaitedForHalfASecondAndOnlyWhenTheyAreNotReady) {
    // Each thread has its own copy, so the receiving thread's polls can't overwrite what the
    // test's thread reads about its own sends.
    static thread_local apr_interval_time_t last_wait = 0;
    static std::atomic<apr_status_t> next_status{0};
    hooks.poll = [](apr_interval_time_t time) { return last_wait = time; };
    // The exchange hands out an injected status once, so EAGAIN meets a single send and the next
    // one gets 0.
    hooks.socket_send = [](auto) { return next_status.exchange(0); };
    start();
    EXPECT_EQ(last_wait, 0);

    next_status = EAGAIN;
    EXPECT_EQ(api->SubscribeAll(), 0);
    EXPECT_EQ(heard(), "4016|all\r\n");
    EXPECT_EQ(last_wait, 500'000);

    log.wait_for("tcp time out");
    // Host runs the action in the thread that delivers the callback, so this reads that thread's
    // last_wait, which the test's thread can't see.
    host.on("OnBestQuota A", [] { EXPECT_EQ(last_wait, 500'000); });
    publish(best_quote("A", 1));
    EXPECT_EQ(host.next(), "OnBestQuota A");
}

TEST_F(Sockets, TimeOutAsUsualUnderTheHostsSignals) {
    static std::atomic<pthread_t> receiver{0};
    hooks.poll = [](apr_interval_time_t time) {
        receiver = pthread_self();
        return time;
    };
    // The handler is empty but needed: by default SIGUSR1 would end the process, and an ignored
    // signal wouldn't interrupt a poll.
    signal(SIGUSR1, [](int) {});
    start();
    wait_until("tcp_recv to wait", [] { return receiver != 0; });
    const std::size_t before = log.with("tcp time out").size();
    // Each check of the condition sends another signal, so the time-outs have to come although the
    // waits keep being interrupted.
    wait_until("two time-outs", [&] {
        require(!sornet::g_b_reconnect, "a session that outlives a signal");
        pthread_kill(receiver, SIGUSR1);
        return log.with("tcp time out").size() >= before + 2;
    });
    expect_no_callback();
}

TEST_F(Sockets, DoNotHangAStopThatNothingWakesThemFrom) {
    hooks.socket_shutdown = [] { return ENOTCONN; };
    hooks.socket_sendto = [] { return EPERM; };  // as a firewall would
    // Holds the receiving thread here until the stop has got as far as its join, with the shutdown
    // and the send both failing.
    hooks.socket_recvfrom = [&] {
        gate.pass();
        return 0;
    };
    start(kUdp);
    gate.wait_until_reached();
    auto stop = std::async(std::launch::async, sornet::joinUDP);
    log.wait_for("before joinUDP apr_thread_join");
    gate.open();
    // The future's destructor waits for joinUDP to return, so after a failure a datagram is sent
    // to wake the receiver and let the test end.
    if (stop.wait_for(kDeadline) != std::future_status::ready) {
        ADD_FAILURE() << "the stop hangs";
        publish("");
    }
}
