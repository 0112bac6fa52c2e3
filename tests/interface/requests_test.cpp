/*
 * Calls the library as a host program would and compares what reaches the simulated server byte
 * for byte with the expected lines. Accepted requests return 0 and are read back with heard();
 * refused ones are checked by their result, by the callbacks they raise and by the server's
 * silence. What the library keeps of a request shows after a loss, when the reconnection sends it
 * again. The last two tests break the connection during a send.
 */
#include <signal.h>

#include <cerrno>

#include "support/feed.h"

using Requests = Feed;

TEST_F(Requests, AreTheseBytes) {
    start();
    // The request is an argument, so it has been made before the body reads the server's side.
    const auto expect = [&](int result, const std::string& line) {
        EXPECT_EQ(result, 0) << line;
        EXPECT_EQ(heard(), line);
    };
    expect(request_login("", ""), "4055|000001||\r\n");
    // 29 characters is the longest account taken here. A '|' may stand in the password because
    // that is the last field; so it is with the old password below.
    expect(request_login("an-account-of-29-characters-x", "a|secret"),
           "4055|000001|an-account-of-29-characters-x|a|secret\r\n");
    expect(request_change("demo", "new-secret", "old|secret"),
           "4058|000001|demo|new-secret|old|secret\r\n");
    // Empty, repeated and '|'-holding names go out as given, without being merged or escaped.
    expect(subscribe({"A", "", "B|C", "A"}), "4016|A||B|C|A\r\n");
    expect(unsubscribe({"A", "UNKNOWN"}), "4017|A|UNKNOWN\r\n");
    // With a count of 0 or less the null list isn't read, and the request goes out with an empty
    // list. A null list with a count of 1 is refused.
    expect(api->SubscribeMarketData(nullptr, 0), "4016|\r\n");
    expect(api->UnSubscribeMarketData(nullptr, -1), "4017|\r\n");
    expect(api->SubscribeAll(), "4016|all\r\n");
    expect(api->UnSubscribeAll(), "4017|all\r\n");
    // A logout sends two lines, first the unsubscription from all, then the 4056 that the next
    // check reads.
    expect(request_logout(), "4017|all\r\n");
    EXPECT_EQ(heard(), "4056|000001|demo\r\n");
    expect_no_request();  // still logged in: only the answer logs out
}

TEST_F(Requests, NeedALoginBeforeAnythingElse) {
    connect();
    // The login state is checked before the texts: the same line feed after a login would give
    // kInvalid, not 1.
    EXPECT_EQ(subscribe({"A\n"}), 1);
    EXPECT_EQ(api->UnSubscribeMarketData(nullptr, 1), 1);
    EXPECT_EQ(api->SubscribeAll(), 1);
    EXPECT_EQ(api->UnSubscribeAll(), 1);
    EXPECT_EQ(request_logout("a|b"), 1);
    EXPECT_EQ(request_change("", "", ""), 1);

    // The first callback is the logout's, so the four subscription calls before it raised none.
    const Callback refusal = host.next_callback();
    EXPECT_EQ(refusal.summary, "OnRspUserLogout failed: please log in first");
    // The refusal is called back on the requesting thread, from within the request.
    EXPECT_EQ(refusal.thread, std::this_thread::get_id());
    EXPECT_EQ(host.next(), "OnRspChangePassword failed: please log in first");
    log_in();
}

TEST_F(Requests, ToChangeThePasswordNeedAllThreeTexts) {
    start();
    // All three requests are made before the loop runs, so their callbacks are already queued. The
    // first also holds a line feed, yet gives 1: missing texts are looked for before forbidden
    // characters.
    for (const int result :
         {request_change("", "secret\n", "secret"), request_change("demo", "", "secret"),
          request_change("demo", "secret", "")}) {
        EXPECT_EQ(result, 1);
        EXPECT_EQ(host.next(),
                  "OnRspChangePassword failed: please input the account new password old password");
    }
    expect_no_request();
}

TEST_F(Requests, ThatCouldForgeAnotherAreNeitherSentNorKeptNorLogged) {
    start();
    subscribe({"KEPT"});
    heard();

    // 30 characters, one more than the longest account that is accepted.
    const char* const unterminated = "secret-of-thirty-characters-30";
    char contract[] = "A";
    // The valid "A" ahead of the null must not go out either: a list is refused as a whole.
    char* with_null[] = {contract, nullptr};
    std::vector<int> results = {
        api->ReqUserLogin(nullptr),
        api->ReqUserLogout(nullptr),
        api->ReqChangePassword(nullptr),
        api->SubscribeMarketData(nullptr, 1),
        api->SubscribeMarketData(with_null, 2),
        api->UnSubscribeMarketData(with_null, 2),
        subscribe({"B", "secret\r"}),
        unsubscribe({"KEPT", "secret\n4056"}),
    };
    // These go into the last field of a line, where '|' is allowed and therefore not in the list.
    // The loop below adds it for the fields that others follow.
    for (const char* text : {"secret\r", "secret\n4017|all", unterminated}) {
        results.push_back(request_login("demo", text));
        results.push_back(request_change("demo", "secret", text));
    }
    for (const char* text : {"secret\r", "secret\n", "secret|", unterminated}) {
        results.push_back(request_login(text, "secret"));
        results.push_back(request_logout(text));
        results.push_back(request_change(text, "secret", "secret"));
        results.push_back(request_change("demo", text, "secret"));
    }
    EXPECT_THAT(results, testing::Each(kInvalid));
    expect_no_request();
    expect_no_callback();

    // The restore shows what was kept: "KEPT" survived the refused unsubscription that named it,
    // and "B" was not added.
    peer.close();
    expect_reconnection();
    EXPECT_EQ(heard(), "4016|KEPT\r\n");
}

TEST_F(Requests, ThatStallHalfWayEndTheSessionAsLost) {
    // 32 << 20 is 33,554,432 bytes. The server doesn't read, so the send stalls after a part has
    // left. Another line would then be glued to that part, which is why the session has to end.
    const std::string more_than_the_system_buffers(std::size_t{32} << 20, 'x');
    start();
    EXPECT_EQ(unsubscribe({more_than_the_system_buffers}), kTimedOut);
    expect_reconnection();
    EXPECT_THAT(log.with("INFO @ request cut short"), SizeIs(1));
}

TEST_F(Requests, ToADeadPeerRaiseNoSignal) {
    // With the default action a SIGPIPE would kill the test process.
    signal(SIGPIPE, SIG_DFL);
    start();
    // A callback that doesn't return keeps the library from noticing the loss.
    host.on("OnBestQuota A", [&] { gate.pass(); });
    publish(best_quote("A", 1));
    gate.wait_until_reached();
    peer.reset();
    // Repeated because the first sends after the reset may still succeed or fail with another
    // error.
    wait_until("a broken pipe", [&] { return api->SubscribeAll() == EPIPE; });

    // signal returns the previous handler, so this shows that the library left the host's setting
    // alone.
    EXPECT_EQ(signal(SIGPIPE, SIG_DFL), SIG_DFL);
    sigset_t blocked;
    // With a null set the call changes nothing and just reads this thread's mask.
    pthread_sigmask(SIG_BLOCK, nullptr, &blocked);
    EXPECT_FALSE(sigismember(&blocked, SIGPIPE));

    gate.open();
    EXPECT_EQ(host.next(), "OnBestQuota A");
    expect_reconnection();
    EXPECT_EQ(heard(), "4016|all\r\n");  // kept, although its send failed
}
