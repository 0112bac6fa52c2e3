/*
 * Sends datagrams to the port that the library registered and checks which become callbacks. A
 * datagram counts when it is exactly one quote and comes from the connected server or a listed
 * address. Datagrams that must be ignored are followed by a good one: if that raises the first
 * callback, the others raised none. The last test covers the registration itself.
 */
#include "support/feed.h"

using Udp = Feed;

TEST_F(Udp, IgnoresWhatIsNotExactlyOneQuoteAndGoesOn) {
    const std::string quote = best_quote("IGNORED", 1);
    start(kUdp);
    // Empty, far too long, one byte too long, cut at 671 bytes, two quotes in one, a kind without
    // a callback, and two items that belong to the TCP stream.
    for (const std::string& datagram :
         {std::string(), quote + std::string(5000, 'x'), quote + 'x', quote.substr(0, 671),
          quote + quote, record('8', "IGNORED"), std::string(simulator::kHeartbeatAnswer),
          std::string("4056|000001|0\r\n")}) {
        publish(datagram);
    }
    publish(record('4', "016"));  // begins like a response line
    EXPECT_EQ(host.next(), "OnBestPriceOrderQtyQuota 016");
    expect_no_callback();
}

TEST_F(Udp, TakesQuotesOnlyFromTheServerAndFromListedAddresses) {
    const simulator::Listener named;  // at 127.0.0.1, which the list doesn't spell out
    const simulator::DatagramSocket connected;
    const simulator::DatagramSocket stranger(own_ip(1));
    // The connection goes to the first entry. The second is never connected to, but its address
    // may send quotes as well.
    ASSERT_EQ(connect_to("tcp://localhost:" + std::to_string(named.port()) + ';' + server.address(),
                         kUdp),
              0);
    accept_from(named);
    log_in();

    // Two datagrams from one stranger, yet the log check below allows one line: a repeated sender
    // isn't reported again.
    stranger.send_to(udp_port, best_quote("FORGED", 1));
    stranger.send_to(udp_port, best_quote("FORGED", 2));
    connected.send_to(udp_port, best_quote("CONNECTED", 1));
    EXPECT_EQ(host.next(), "OnBestQuota CONNECTED");
    datagrams.send_to(udp_port, best_quote("LISTED", 1), own_ip(2));  // to any address of the host
    EXPECT_EQ(host.next(), "OnBestQuota LISTED");
    EXPECT_THAT(log.with("dropped"),
                ElementsAre("INFO @ udp datagram dropped, not from the server: " + own_ip(1) + ':' +
                            std::to_string(stranger.socket().port())));
}

TEST_F(Udp, TakesQuotesFromTheNextServerInPlaceOfTheLast) {
    start(kUdp);
    // Logs out first, so that the second Connect starts without a login.
    send("4056|000001|0\r\n");
    host.next();
    const simulator::Listener next(own_ip(1));
    ASSERT_EQ(connect_to(next.address(), kUdp), 0);
    accept_from(next);
    log_in();

    // Comes from the former server, which isn't on the new list. "NEXT" must therefore be the
    // first callback.
    publish(best_quote("LAST", 1));
    simulator::DatagramSocket(next.ip()).send_to(udp_port, best_quote("NEXT", 1));
    EXPECT_EQ(host.next(), "OnBestQuota NEXT");
}

TEST_F(Udp, IsRegisteredOnceForASession) {
    start(kUdp);
    EXPECT_GE(udp_port, 30004);
    // A second successful login answer in the same session must open no second channel: no request
    // goes out, and the thread and socket counts stay at those of one UDP session.
    send("4055|000001|0\r\n");
    EXPECT_EQ(host.next(), "OnRspUserLogin ok");
    expect_no_request();
    expect_resources(4, 2);
}
