#include "session/heartbeat.h"

#include "internal/hooks.h"
#include "session/connection.h"
#include "session/state.h"
#include "support/feed.h"

namespace {

/// A session without heart_beat and reconnect: the test is the only one to tick.
class Heartbeat : public Feed {
protected:
    void open() {
        ASSERT_EQ(sornet::open_session(server.address().c_str(), &host, kTcp), 0);
        accept();
    }

    /// Returns the number of heartbeats that the server got.
    int tick(int times) {
        for (int n = 0; n < times; ++n) sornet::heart_beat_tick();
        if (request_login() != 0) return 0;
        int heartbeats = 0;
        while (peer.read_line(kDeadline) == "ahbs\r\n") ++heartbeats;
        return heartbeats;
    }

    /// The library looks at its count before each read: once between the two markers at least.
    void expect_no_report() {
        expect_no_callback();
        expect_no_callback();
    }
};

}  // namespace

TEST_F(Heartbeat, GoesOutOnEvery201stTickOfALiveSession) {
    tick(50);  // no session yet
    open();
    EXPECT_EQ(tick(200), 0);
    EXPECT_EQ(tick(1), 1);
    const Lines lines = log.thread_from("DEBUG @ i ==: 200");
    EXPECT_THAT(Lines(lines.begin() + 4, lines.begin() + 7),
                ElementsAre("DEBUG @ g_i_heart_best_lost ==: 1", "DEBUG @ heart beat send",
                            "DEBUG @ i ==: 0"));

    EXPECT_EQ(tick(150), 0);
    sornet::g_b_reconnect = true;
    EXPECT_EQ(tick(500), 0);
    sornet::g_b_reconnect = false;
    EXPECT_EQ(tick(50), 0);
    EXPECT_EQ(tick(1), 1);
}

TEST_F(Heartbeat, ThatFailsWithNothingOutIsCountedAndLeavesTheSessionAlone) {
    hooks.socket_send = [](std::string_view line) { return line == "ahbs\r\n" ? APR_TIMEUP : 0; };
    open();
    EXPECT_EQ(tick(6 * 201), 0);
    EXPECT_EQ(host.next(), "OnHeartBeatLost");
    log_in();
}

TEST_F(Heartbeat, IsReportedLostAfterEverySixUnansweredInARow) {
    open();
    EXPECT_EQ(tick(5 * 201), 5);
    send(simulator::kHeartbeatAnswer);
    expect_no_report();

    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(tick(5 * 201), 5);
        expect_no_report();
        EXPECT_EQ(tick(201), 1);
        EXPECT_EQ(host.next(), "OnHeartBeatLost");
    }
    expect_no_report();
    EXPECT_THAT(log.with("INFO @ heartbeat lost g_i_heart_best_lost ==: 6"), SizeIs(2));
}
