/*
 * Cuts the session from the server's side and checks what the library then does by itself: connect
 * again, repeat the kept login, register and restore the subscriptions. The server plays its part
 * step by step, so a test can refuse, delay or break off the login in between. Waits on log lines
 * mark the points at which the reconnection has given up or moved on.
 */
#include "support/feed.h"

using Reconnection = Feed;
using Loss = FeedInEachMode;
IN_EACH_MODE(Loss);

TEST_P(Loss, IsFollowedByLoginRegistrationRestoreAndQuotes) {
    start(GetParam());
    subscribe({"A", "B", "A", "C"});
    unsubscribe({"B"});
    // A repeated contract keeps its first place, and one that was removed comes back at the end:
    // A, B, C becomes A, C and then A, C, D, B.
    subscribe({"D", "C", "B"});
    send(best_quote("HALF", 1).substr(0, 300));
    peer.close();

    accept();
    EXPECT_EQ(heard(), kLoginLine);
    // Refused until the login is granted, and a refused request mustn't replace the list restored
    // below.
    EXPECT_EQ(api->SubscribeAll(), 1);
    grant_login();
    EXPECT_EQ(heard(), "4016|A|C|D|B\r\n");
    publish(best_quote("A", 1));
    EXPECT_EQ(host.next(), "OnBestQuota A");
}

TEST_F(Reconnection, RestoresWhatWasAskedForLast) {
    const auto restored = [&] {
        peer.close();
        expect_reconnection();
        return heard();
    };
    start();
    subscribe({"A", "B"});
    api->SubscribeAll();
    // Doesn't end the subscription to everything, but takes A off the list, which the next single
    // subscription brings back into force as B and C.
    unsubscribe({"A"});
    EXPECT_EQ(restored(), "4016|all\r\n");

    subscribe({"C"});
    EXPECT_EQ(restored(), "4016|B|C\r\n");

    api->SubscribeAll();
    api->UnSubscribeAll();
    EXPECT_EQ(restored(), "4016|\r\n");
    subscribe({"C"});
    EXPECT_EQ(restored(), "4016|C\r\n");

    // Neither a new password nor a logout changes the kept login.
    api->SubscribeAll();
    request_change("demo", "new-secret", "secret");
    // A logout also drops the subscriptions, hence the empty list after it.
    request_logout();
    send("4058|000001|0\r\n4056|000001|0\r\n");
    EXPECT_EQ(host.next(), "OnRspChangePassword ok");
    EXPECT_EQ(host.next(), "OnRspUserLogout ok");
    EXPECT_EQ(restored(), "4016|\r\n");
}

TEST_F(Reconnection, RestoresALongListInRequestsOf200) {
    const std::vector<std::string> contracts = numbered_contracts(401);
    Lines requests(3, "4016");
    // 401 contracts make requests of 200, 200 and 1.
    for (std::size_t n = 0; n < contracts.size(); ++n) requests[n / 200] += '|' + contracts[n];
    start();
    subscribe(contracts);
    peer.close();
    expect_reconnection();
    for (const std::string& request : requests) EXPECT_EQ(heard(), request + "\r\n");
    expect_no_request();
}

TEST_F(Reconnection, KeepsTryingEveryAddressAndTurnsTheHostsConnectAway) {
    simulator::Listener backup(own_ip(1));
    backup.stop();
    ASSERT_EQ(connect_to(server.address() + ';' + backup.address()), 0);
    accept();
    log_in();
    server.stop();
    peer.close();
    // By now the reconnection is running and no address answers, so the refusal below isn't due to
    // a login.
    log.wait_for("INFO @ reconnecting");

    const simulator::Listener other(own_ip(2));
    EXPECT_EQ(connect_to(other.address()), kBusy);
    backup.listen();
    accept_from(backup);
    EXPECT_EQ(heard(), kLoginLine);
    grant_login();
}

TEST_F(Reconnection, NeitherRepeatsARefusedLoginNorForgetsTheSubscriptions) {
    start();
    subscribe({"A"});
    peer.close();
    accept();
    EXPECT_EQ(heard(), kLoginLine);
    send("4055|000001|1|denied\r\n");
    EXPECT_EQ(host.next(), "OnRspUserLogin failed: denied\r\n");
    log.wait_for("reconnect login failed");
    // The second such line ends the reconnection's work, so the host's login below doesn't overlap
    // it.
    log.wait_for("leave KOVRA_L2::KOVRAL2Api::SubscribeMarketData", 2);

    request_login("other", "other-secret");
    EXPECT_EQ(heard(), "4055|000001|other|other-secret\r\n");
    peer.close();
    // The session ends before this login is answered, and the next one sends it again.
    expect_reconnection("4055|000001|other|other-secret\r\n");
    EXPECT_EQ(heard(), "4016|A\r\n");
}

TEST_F(Reconnection, RestoresNothingAfterALateLogin) {
    start();
    subscribe({"A"});
    peer.close();
    accept();
    EXPECT_EQ(heard(), kLoginLine);
    // The login is left unanswered until the reconnection has given up on it and passed its
    // restore step.
    log.wait_for("leave KOVRA_L2::KOVRAL2Api::SubscribeMarketData", 2);
    EXPECT_THAT(log.with("reconnect login"), ElementsAre("INFO @ reconnect login failed"));
    grant_login();
    expect_no_request();
}

TEST_F(Reconnection, FollowsALossDuringAReconnectionEvenWithNoLoginKept) {
    connect();
    peer.close();
    accept();
    // With no login kept, the reconnection still sends one, with an empty name and password.
    EXPECT_EQ(heard(), "4055|000001||\r\n");
    peer.close();  // while the reconnection waits for the answer
    expect_reconnection("4055|000001||\r\n");
}
