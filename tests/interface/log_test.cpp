/*
 * Pins the text, order and level of the lines that the library logs, for the host's operations,
 * both transports, reconnections and the printed quotes. Expected lines are put together from
 * blocks, which info() and debug() give their level and operator+ joins. Log::expect_run then
 * compares them with what one thread wrote, so lines of other threads in between don't matter,
 * while a missing or additional line within the run fails.
 */
#include <fstream>

#include "support/feed.h"

using namespace std::string_literals;

namespace {

// Takes the left side by value, so that a long chain of + extends one list instead of copying it
// at each step.
Lines operator+(Lines lines, const Lines& more) {
    lines.insert(lines.end(), more.begin(), more.end());
    return lines;
}

Lines info(Lines texts) {
    for (std::string& text : texts) text.insert(0, "INFO ");
    return texts;
}

Lines debug(Lines texts) {
    for (std::string& text : texts) text.insert(0, "DEBUG ");
    return texts;
}

// The five lines of a stop that has a thread to join: stop_of("joinTCP", "_s") begins with "INFO @
// enter joinTCP" and "INFO @ NULL != _s".
Lines stop_of(const std::string& stop, const std::string& socket) {
    return info({"@ enter " + stop, "@ NULL != " + socket, "@ before " + stop + " apr_thread_join",
                 "@ after " + stop + " apr_thread_join", "@ leave " + stop});
}

// Without a UDP thread there is no join to report.
const Lines kIdleUdpStop = info({"@ enter joinUDP", "@ leave joinUDP"});
const Lines kConnect = info({"@enter KOVRA_L2::KOVRAL2Api::Connect ", "set nodelay successfully"});
// The password follows the user name in the request, but mustn't appear in the log.
const Lines kLogin =
    info({"@enter KOVRA_L2::KOVRAL2Api::ReqUserLogin ", "@ReqUserLogin 4055|000001|demo\r\n",
          "@leave KOVRA_L2::KOVRAL2Api::ReqUserLogin "});
const Lines kSubscribe =
    info({"@enter KOVRA_L2::KOVRAL2Api::SubscribeMarketData ", "@ SubscribeMarketData 4016|A\r\n",
          "@leave KOVRA_L2::KOVRAL2Api::SubscribeMarketData "});

class Log : public Feed {
protected:
    /// The thread that wrote the first of these lines went on with the others.
    void expect_run(const Lines& lines) {
        // The lines come from another thread in many tests, so the last one has to be there before
        // the comparison.
        log.wait_for(lines.back());
        Lines written = log.thread_from(lines.front());
        // Cuts off what the thread wrote after the run. The minimum keeps a short run short, so
        // that the failure shows the missing lines rather than empty ones.
        written.resize(std::min(written.size(), lines.size()));
        EXPECT_EQ(written, lines);
    }
};

}  // namespace

TEST_F(Log, FollowsTheHostsOperations) {
    connect();
    api->SubscribeAll();
    log_in();
    destroy();
    subscribe({"A"});
    unsubscribe({"A"});
    // Logged in, this writes just its enter line; the same call before the login also wrote a
    // leave line.
    api->SubscribeAll();
    request_change("demo", "new-secret", "secret");
    request_logout();
    send("4056|000001|0\r\n");
    // Once the answer to the logout has been handled, nobody is logged in. The next logout then
    // writes only its enter line, and the destroy, refused earlier, goes on to the joins.
    host.next();
    request_logout();
    destroy();

    expect_run(
        info({"@ enter KOVRAL2Api::KOVRAL2Api", "@ leave KOVRAL2Api::KOVRAL2Api"}) + kConnect +
        info({"@enter KOVRAL2Api::SubscribeAll", "@leave KOVRAL2Api::SubscribeAll"}) + kLogin +
        info({"@ enter KOVRAL2Api::DestroyKOVRAMdApi"}) + kSubscribe +
        info({"@enter KOVRA_L2::KOVRAL2Api::UnSubscribeMarketData ",
              "@leave KOVRA_L2::KOVRAL2Api::UnSubscribeMarketData ",
              "@enter KOVRAL2Api::SubscribeAll", "@ enter KOVRAL2Api::ReqChangePassword",
              "@ enter KOVRAL2Api::ReqUserLogout", "@enter KOVRAL2Api::UnSubscribeAll",
              "@leave KOVRAL2Api::UnSubscribeAll", "@ test time start",
              "@ leave KOVRAL2Api::ReqUserLogout", "@ enter KOVRAL2Api::ReqUserLogout",
              "@ enter KOVRAL2Api::DestroyKOVRAMdApi"}) +
        kIdleUdpStop + stop_of("joinTCP", "_s") +
        info({"@ enter joinHeartBeat", "@ leave joinHeartBeat", "@ enter joinReconnect",
              "@ before joinReconnect apr_thread_join", "@ after joinReconnect apr_thread_join",
              "@ leave joinReconnect", "@ enter KOVRAL2Api::~KOVRAL2Api",
              "@ leave KOVRAL2Api::~KOVRAL2Api", "@ leave KOVRAL2Api::DestroyKOVRAMdApi\n\n"}));
    // These two threads write their own lines, which the run above leaves out.
    EXPECT_THAT(log.with("heart_beat"), ElementsAre("INFO @ enter heart_beatPTR",
                                                    "INFO @ before apr_thread_exit heart_beat"));
    EXPECT_THAT(log.with("exit reconnect"), ElementsAre("INFO @ before apr_thread_exit reconnect"));
}

TEST_F(Log, FollowsAnswersALossAndTheReconnection) {
    log.set_level("INFO");
    recreate();
    start();
    subscribe({"A"});
    heard();
    // One read holds all of these. Each 4016 and 4017 answer gives its own line, "40550" gives
    // none because no separator follows the 4055, the logout is logged even with status 1, and the
    // six a's make a single HeartBeat line. The quote shows nothing at INFO.
    send("4016|A\r\n4016|all\r\n4017|A\r\n4017|all\r\n4058|1|0\r\n40550\r\n4056|1|1\r\naaaaaa" +
         best_quote("A", 1));
    peer.close();
    accept();
    heard();
    send("4055|000001|0\r\n");

    expect_run(info(
        {"@ enter tcp_recv th: PTR", "@ nType ACCOUNT_LOGIN", "@ prepare for tcp recving quote",
         "@4011|tcp|00000", "@ OnRspSubscribeMarketData", "@ OnRspSubscribeAll",
         "@ OnRspUnSubscribeMarketData", "@ OnRspUnSubscribeAll", "@ nType ACCOUNT_PASSWD_CHANGE",
         "@ logout", "@ quote recved: HeartBeat", "@ return from tcp recv errorrv=: 70014 len=: 0",
         "@ begin reconnect", "@ before tcp_recv apr_thread_exit"}));
    // The host's own subscribe has already written this line once. The second one comes from the
    // reconnection's restore, and expect_run alone would be content with the first.
    log.wait_for(kSubscribe.back(), 2);
    expect_run(info({"@ enter reconnectPTR"}) + stop_of("joinTCP", "_s") + kIdleUdpStop +
               info({"@\n\n enter KOVRAL2Api::CreateKOVRAMdApi", "@ enter KOVRAL2Api::KOVRAL2Api",
                     "@ leave KOVRAL2Api::KOVRAL2Api"}) +
               kConnect + info({"@ reconnect successfully"}) + kLogin +
               info({"@ reconnect await", "@ reconnect login successful"}) + kSubscribe);

    // Each reconnection reads the logging file again.
    EXPECT_THAT(log.with("DEBUG"), IsEmpty());
    // Takes effect with the reconnection that the next loss brings about, not at once.
    log.set_level("DEBUG");
    peer.close();
    accept();
    log.wait_for("DEBUG @ tcp time out ");
    send("4055|000001|1\r\n");
}

TEST_F(Log, ShowsEveryItemOfAReadAtDebug) {
    // Sets only the level count, which lies at 268 in type 1 and at 196 in type 2.
    const auto with_levels = [](char type, std::int32_t count) {
        std::string bytes = record(type, "");
        simulator::put(bytes, type == '1' ? 268 : 196, count);
        return bytes;
    };
    const std::string first = "@\t\t\t\tfor loop first line";
    const std::string last = "@\t\t\t\tfor loop last line";
    const std::string best = "@ quote recved: BestQuota";
    const std::string arbi = "@ quote recved: ArbiBestQuota";
    connect();

    // The next read ends among these x's, which its last line mustn't show.
    const std::string too_many = with_levels('1', 11).replace(272, 400, 400, 'x');
    // Four records of 672 bytes, one of 732 and the two bytes "40" make 3422. What is left falls
    // to 2750, 2078, 1406 and 734, and the last record leaves 2, too few for any type, which wait
    // for the next read.
    send(record('1', "") + with_levels('1', 0) + too_many + best_quote("", 2e8) + record('8', "") +
         "40");
    expect_run(debug({"@ tcp recv length: 3422 tcp recv data: 1",
                      "@ enter on_recv_quote_tcp RcvLan=: 3422", "@ left when enter =: 3422"}) +
               debug({first, best, "@*p =: 1 left=: 3422", "\t\t\t 2 after best *p = 1 left=: 2750",
                      last}) +
               debug({first, best, "@*p =: 1 left=: 2750", "\t\t\t 3 after best *p = 1 left=: 2078",
                      last}) +
               debug({first, best, "@*p =: 1 left=: 2078", "@ not valid data",
                      "\t\t\t 1 after best *p = 1 left=: 1406"}) +
               debug({first, best, "@*p =: 1 left=: 1406"}) +
               debug({first, "@ quote recved: LstOptPara", "@*p =: 4 left=: 2"}) +
               debug({first, "best ten and left is less than any kind of quote type",
                      "@ left when leave =: 2"}));

    // The waiting "40" and these first 198 bytes form one type 4 record of 200 bytes, although its
    // start looks like an answer line. With 524 twice, 100, 116, 212 and 200 more, the read comes
    // to 1876 bytes.
    send("99\r\n" + std::string(194, 'x') + with_levels('2', 0) + with_levels('2', -1) +
         record('5', "") + record('6', "") + record('7', "") + record('4', ""));
    // After the last record the log prints the byte behind the data, at 1876. The earlier read
    // left x's at 1616 to 2015, so a NUL there shows that the data was terminated anew. The s
    // suffix keeps that NUL in the expected text, which would otherwise end at it.
    expect_run(debug({"@ left when enter =: 1876"}) +
               debug({first, "@ quote recved: BestPriceOrderQtyQuota",
                      "\t\t\tafter ten *p = 2 left=: 1676", last}) +
               debug({first, arbi, "@ arbi count = 0", last, first, arbi, "@ not valid data"}) +
               debug({first, "@ quote recved: RealTimePri", last, first,
                      "@ quote recved: OrderStatist", last}) +
               debug({first, "@ quote recved: MarchPriceQ", last}) +
               debug({first, "@ quote recved: BestPriceOrderQtyQuota",
                      "\t\t\tafter ten *p = \0 left=: 0"s, last}) +
               debug({first, "@ left when leave =: 0"}));
}

TEST_F(Log, FollowsTheUdpChannel) {
    start(kUdp);
    const std::string port = std::to_string(udp_port);
    expect_run(info({"@ nType ACCOUNT_LOGIN", "udp init successfully, udp_recv_port=: " + port,
                     "@RegisterUdpPort 4011|udp|" + port + "\r\n"}));

    publish("junk");
    // Its price is above the limit, so its handling writes an enter line but no leave line.
    publish(best_quote("", 2e8));
    publish(record('4', "A"));
    // Waits until the last datagram has been handled, as the loss stops the UDP thread.
    host.next();
    peer.close();
    // The TCP thread itself joins the UDP thread before the reconnection begins.
    expect_run(info({"@ return from tcp recv errorrv=: 70014 len=: 0"}) +
               stop_of("joinUDP", "_s_udp") + info({"@ begin reconnect"}));
    expect_run(info({"@ enter udp_recv th: PTR"}) +
               debug({"@ udp_recv apr_socket_recvfrom junk len=: 4", "@ enter on_recv_quote",
                      "@ leave on_recv_quote", "@ udp_recv apr_socket_recvfrom 1 len=: 672",
                      "@ enter on_recv_quote", "@ udp_recv apr_socket_recvfrom 4A len=: 200",
                      "@ enter on_recv_quote", "@ leave on_recv_quote"}) +
               info({"@ return from udp recv error", "@ before udp_recv apr_thread_exit"}));
    expect_reconnection();
}

TEST_F(Log, PrintsEveryHundredthBestQuoteOfEachTransport) {
    start(kUdp);
    for (int n = 1; n < 100; ++n) {
        publish(best_quote("UDP", n));
        // Neither the dropped quote nor the type 2 record may count. Both transports stand at 99
        // after the loop; a shared count would have printed at the 100th of 198.
        send(best_quote("TCP", n) + best_quote("DROPPED", 2e8) + record('2', "ARBI"));
        for (int callbacks = 0; callbacks < 3; ++callbacks) host.next();
    }
    EXPECT_THAT(log.with("QUOTES"), IsEmpty());

    publish(best_quote("HUNDREDTH", 1234.5678));
    host.next();
    EXPECT_THAT(log.with("QUOTES"),
                ElementsAre("QUOTES INFO <Best and deep quote>",
                            "QUOTES INFO contract            : HUNDREDTH",
                            "QUOTES INFO last price          : 1234.57", "QUOTES INFO \r\n"));
    // The first of these is the 100th over TCP and adds four lines to the four above; the 101st
    // adds none.
    send(best_quote("TCP", 1) + best_quote("TCP", 2));
    host.next();
    host.next();
    EXPECT_THAT(log.with("QUOTES"), SizeIs(8));
}

TEST_F(Log, FileMayBeMissing) {
    std::filesystem::remove("../conf/logging.properties");
    recreate();
    start();
}

TEST_F(Log, AsShippedSurvivesAReconnection) {
    log.use_shipped_file();
    recreate();
    start();
    peer.close();
    expect_reconnection();
    for (int n = 0; n < 100; ++n) send(best_quote("A", n));
    for (int n = 0; n < 100; ++n) host.next();

    std::ostringstream text;
    text << std::ifstream("sornet.log").rdbuf();
    using testing::HasSubstr;
    EXPECT_THAT(text.str(),
                testing::AllOf(HasSubstr(" begin reconnect"), HasSubstr("<Best and deep quote>"),
                               Not(HasSubstr("DEBUG"))));
}
