/*
 * Drives connecting and destroying against simulated servers and checks the result codes, what the
 * host hears and what is left behind. A connect is followed by accept() on the server's side, and
 * by log_in() where a test needs a login, since being logged in decides whether a second connect
 * or a destroy is refused. Log lines serve as signals for moments that neither a result nor a
 * callback shows.
 */
#include <future>

#include "support/feed.h"

using Connect = Feed;
using Destroy = Feed;

TEST_F(Connect, TakesTheFirstItemThatAnswers) {
    simulator::Listener refusing(own_ip(1));
    refusing.stop();
    const simulator::Listener later(own_ip(2));
    // Empty, malformed and refusing items are passed over. `later` must stay untouched, because
    // the item before it answers.
    ASSERT_EQ(connect_to(";junk;" + refusing.address() + ";tcp://:1;" + server.address() + ';' +
                         later.address()),
              0);
    accept();
    log_in();
    EXPECT_FALSE(later.accept({}));
}

TEST_F(Connect, LeavesNothingBehindWhenNoItemAnswers) {
    // Cut to 16 bits, this would be the server's own port again: 5000 becomes 70536, which wraps
    // to 5000 and would connect.
    const std::string wrapped_port =
        "tcp://" + server.ip() + ':' + std::to_string(server.port() + 65536);
    EXPECT_EQ(connect_to(wrapped_port), -1);
    EXPECT_EQ(connect_to(""), -1);
    EXPECT_EQ(api->Connect(nullptr, &host, kTcp), kInvalid);
    EXPECT_EQ(api->Connect(server.address().data(), nullptr, kTcp), kInvalid);
    server.stop();
    EXPECT_EQ(connect_to(server.address()), -1);
    expect_resources(0, 0);
    EXPECT_EQ(request_login(), kNoSession);
}

TEST_F(Connect, OutlastsTheSocketTimeOutAndTurnsASecondCallerAway) {
    // A full queue makes the system ignore the first attempt, which is repeated a second later.
    server.listen(0);
    const auto filler = simulator::Connection::to(server.ip(), server.port());
    auto result = std::async(std::launch::async, [&] { return connect_to(server.address()); });
    // The first connect is under way once this line is written, so the next call overlaps it.
    log.wait_for("set nodelay");
    EXPECT_EQ(api->Connect(server.address().data(), &host, kTcp), kBusy);
    // 700 ms is longer than the 0.5 s socket time-out and shorter than the second until the
    // repeated attempt.
    EXPECT_EQ(result.wait_for(std::chrono::milliseconds(700)), std::future_status::timeout);
    accept();
    EXPECT_EQ(result.get(), 0);
}

TEST_F(Connect, ReplacesASessionThatNobodyIsLoggedInTo) {
    start(kUdp);
    // 300 of the record's 672 bytes stay unfinished in the old session, and mustn't be joined to
    // the first bytes of the new one.
    send("4056|000001|0\r\n" + best_quote("HALF", 1).substr(0, 300));
    EXPECT_EQ(host.next(), "OnRspUserLogout ok");

    ASSERT_EQ(connect_to(server.address(), kTcp), 0);
    expect_session_end();
    accept();
    log_in();
    expect_resources(3, 1);
    EXPECT_THAT(log.with("begin reconnect"), IsEmpty());
}

TEST_F(Connect, AndDestroyChangeNothingWhileLoggedIn) {
    start();
    Host other;
    EXPECT_EQ(api->Connect(std::string("tcp://127.0.0.1:1").data(), &other, kUdp), 1);
    EXPECT_EQ(destroy(), 1);
    ASSERT_NE(api, nullptr);

    // The loss shows which settings are in force: the reconnection has to reach the first server,
    // not the refused address.
    peer.close();
    expect_reconnection();
}

using Callbacks = FeedInEachMode;
IN_EACH_MODE(Callbacks);

TEST_P(Callbacks, MayRequestButNeitherConnectNorDestroy) {
    start(GetParam());
    const auto try_all = [&](int request_result) {
        host.on("OnBestQuota A", [this, request_result] {
            EXPECT_EQ(api->Connect(server.address().data(), &host, kTcp), kBusy);
            EXPECT_EQ(destroy(), kBusy);
            EXPECT_EQ(api->SubscribeAll(), request_result);
        });
        publish(best_quote("A", 1));
        EXPECT_EQ(host.next(), "OnBestQuota A");
    };
    try_all(0);
    EXPECT_EQ(heard(), "4016|all\r\n");
    send("4056|000001|0\r\n");
    EXPECT_EQ(host.next(), "OnRspUserLogout ok");
    // Quotes still arrive after the logout, but the request made from their callback is now
    // refused.
    try_all(1);
    expect_no_callback();
}

TEST_F(Destroy, IsHarmlessBeforeConnectAndTwice) {
    EXPECT_EQ(destroy(), 0);
    EXPECT_EQ(api, nullptr);
    EXPECT_EQ(destroy(), 0);
}

TEST_F(Destroy, KeepsTheSubscriptionsButNeitherTheHostNorHalfARecord) {
    start();
    subscribe({"KEPT"});
    send("4056|000001|0\r\n" + best_quote("HALF", 1).substr(0, 300));
    EXPECT_EQ(host.next(), "OnRspUserLogout ok");
    recreate();
    expect_resources(0, 0);

    EXPECT_EQ(request_logout(), 1);
    EXPECT_THAT(host.take_all(), IsEmpty());

    connect();
    expect_resources(3, 1);
    expect_no_callback();
    // The kept list is sent on a reconnection, so a loss is needed to show that it outlived the
    // object.
    peer.close();
    expect_reconnection();
    EXPECT_EQ(heard(), "4016|KEPT\r\n");
}

TEST_F(Destroy, OfOneObjectLeavesAnotherUsable) {
    KOVRAL2Api* second = KOVRAL2Api::CreateKOVRAMdApi();
    connect();
    EXPECT_EQ(KOVRAL2Api::DestoryKOVRAMdApi(second), 0);
    { const KOVRAL2Api copy(*api); }
    start();
}
