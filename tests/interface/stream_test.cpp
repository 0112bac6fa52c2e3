/*
 * Feeds the library bytes over TCP and checks which callbacks come out, in which order and with
 * which text. The Answers tests send response lines one at a time and probe the login state after
 * each. The Stream tests mix quote records with lines, cut the stream at awkward places and drive
 * it to the limits of its framing. Bytes that can't be framed end the session, but the items ahead
 * of them are still delivered.
 */
#include "support/feed.h"

using namespace std::string_literals;

using Answers = Feed;
using Stream = Feed;

TEST_F(Answers, ReachTheirCallbacksAndSetTheLoginState) {
    const std::string no_permission = " failed: subscribe failed for contract permission";
    const std::string long_text(200, 'x');
    const struct {
        std::string line;
        std::string callback;
        // The state after the line, not before it.
        bool logged_in;
    } conversation[] = {
        {"4055|000001|1|denied\r\n", "OnRspUserLogin failed: denied\r\n", false},
        {"4055||1|denied\r\n", "OnRspUserLogin failed: denied\r\n", false},
        {"4055|000001|denied\r\n", "OnRspUserLogin failed: ", false},
        {"4058|000001|0\r\n", "OnRspChangePassword ok", false},
        {"4055|000001|0\r\n", "OnRspUserLogin ok", true},
        {"4055|000001|-1|" + long_text + "\r\n",
         "OnRspUserLogin failed: " + long_text.substr(0, 127), true},
        {"4058|000001|7|weak|x\r\n", "OnRspChangePassword failed: weak", true},
        {"4016|A:0\r\n", "OnRspSubscribeMarketData ok", true},
        {"4016|A:0|B:1\r\n", "OnRspSubscribeMarketData" + no_permission, true},
        {"4016|all:1\r\n", "OnRspSubscribeAll" + no_permission, true},
        {"40561|000001|0\r\n4016|call:0\r\n", "OnRspSubscribeAll ok", true},
        {"4017|A:1\r\n", "OnRspUnSubscribeMarketData" + no_permission, true},
        {"4017|all\r\n", "OnRspUnSubscribeAll ok", true},
        {"4056|1|1|denied|x\r\n", "OnRspUserLogout failed: denied|x\r\n", true},
        {"4056|000001|0|bye\r\n", "OnRspUserLogout ok", false},
    };
    connect();
    for (const auto& step : conversation) {
        send(step.line);
        EXPECT_EQ(host.next(), step.callback) << step.line;
        // SubscribeAll serves as the probe: it returns 0 when logged in and 1 when not.
        EXPECT_EQ(api->SubscribeAll(), step.logged_in ? 0 : 1) << step.line;
    }
}

// The login itself succeeds; just the 4011 registration that otherwise follows it is left out.
TEST_F(Answers, RegisterNoChannelInAnUnknownQuoteMode) {
    connect(2);
    send("4055|000001|0\r\n");
    EXPECT_EQ(host.next(), "OnRspUserLogin ok");
    expect_no_request();
}

TEST_F(Stream, GivesTheSameCallbacksHoweverItIsCut) {
    std::string dropped = best_quote("DROPPED", 1);
    // With 11 at this offset the quote raises no callback.
    simulator::put(dropped, 268, 11);
    // The six bytes from 'a' hold a line end, a zero and a '4', and still the record behind them
    // is found. A lone '\n' or '\r' ends a line too. An 'X' behind the '\r' is delivered as part
    // of the line, while a '4' there opens the next one.
    const std::string stream = best_quote("A", 10) + "4016|A:0\r\n" + "a\r\n\0|4"s +
                               record('4', "B") + record('8', "SKIPPED") + "4058|1|1|lone\n" +
                               record('5', "C") + dropped + "4058|1|1|lone\r" + "4058|1|1|odd\rX" +
                               record('6', "D") + "4058|1|1|zero\r\0"s + record('7', "E") +
                               record('2', "F");
    const Lines expected = {"OnBestQuota A",
                            "OnRspSubscribeMarketData ok",
                            "OnBestPriceOrderQtyQuota B",
                            "OnRspChangePassword failed: lone\n",
                            "OnRealTimePrice C",
                            "OnRspChangePassword failed: lone\r",
                            "OnRspChangePassword failed: odd\rX",
                            "OnOrderStatistic D",
                            "OnRspChangePassword failed: zero\r",
                            "OnMarchPriceQty E",
                            "OnArbiBestQuota F"};
    connect();
    // Counts across all rounds, since the log keeps the lines of the earlier ones.
    std::size_t reads = 0;
    Lines uncut_records;
    for (const std::size_t piece :
         {stream.size(), std::size_t{671}, std::size_t{37}, std::size_t{1}}) {
        for (std::size_t at = 0; at < stream.size(); at += piece) {
            send(stream.substr(at, piece));
            log.wait_for("RcvLan", ++reads);  // so that each piece is a read of its own
        }
        Lines records;
        for (const std::string& summary : expected) {
            const Callback callback = host.next_callback();
            EXPECT_EQ(callback.summary, summary) << "in pieces of " << piece;
            records.push_back(callback.record);
        }
        // The first round sends the stream in one piece and sets the standard for the others.
        if (uncut_records.empty()) uncut_records = records;
        EXPECT_EQ(records, uncut_records);
    }
    // Neither the skipped nor the dropped record has come late.
    expect_no_callback();
}

TEST_F(Stream, TakesALineThatJustFitsTheBuffer) {
    connect();
    // 5 + 204,792 + 2 makes a line of 204,799 bytes. One more 'x' is the case that the next test
    // expects to fail. The quote behind shows that the framing is still in step.
    send("4016|" + std::string(204'799 - 7, 'x') + "\r\n" + best_quote("BEHIND", 1));
    EXPECT_EQ(host.next(), "OnRspSubscribeMarketData ok");
    EXPECT_EQ(host.next(), "OnBestQuota BEHIND");
}

TEST_F(Stream, WithoutFramingEndsAsLostAfterTheItemsBefore) {
    // '3' is byte 51. In the second case a good quote follows the zero, but the library doesn't
    // search for the next item, so "BEHIND" never arrives.
    const std::pair<std::string, std::string> cases[] = {
        {"3", "no item begins with byte 51"},
        {"\0"s + best_quote("BEHIND", 1), "no item begins with byte 0"},
        {"4016|A\0"s, "zero byte inside a line"},
        {"4016|" + std::string(204'799 - 6, 'x') + "\r\n", "line longer than the buffer"},
    };
    start();
    for (const auto& [bytes, reason] : cases) {
        // Sent in one go, so that the good quote and the bad bytes can share a read.
        peer.send(best_quote("BEFORE", 1) + bytes);
        EXPECT_EQ(host.next(), "OnBestQuota BEFORE");
        expect_session_end();
        EXPECT_THAT(log.with("INFO @ framing lost: " + reason), SizeIs(1));
        expect_reconnection();
    }
    expect_no_callback();
}
