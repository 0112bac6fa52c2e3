#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "simulator/records.h"
#include "simulator/sockets.h"
#include "support/host.h"
#include "support/log_file.h"
#include "support/waiting.h"

using simulator::best_quote;
using simulator::record;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

enum Mode : unsigned { kUdp = 0, kTcp = 1 };

// Numbers rather than APR's names, because a host has only the numbers.
constexpr int kInvalid = 22;
constexpr int kNoSession = 20011;
constexpr int kTimedOut = 70007;
constexpr int kBusy = 70025;

// Every password in the tests holds "secret", and every test checks that its log doesn't.
inline const std::string kLoginLine = "4055|000001|demo|secret\r\n";

/// A loopback address of this process's own. Tests that run side by side can then neither take
/// each other's TCP ports nor pass for each other's server.
std::string own_ip(unsigned variant = 0);

/// "100000", "100001" and so on.
std::vector<std::string> numbered_contracts(int count);

struct Resources {
    std::ptrdiff_t threads;
    std::ptrdiff_t descriptors;
    static Resources now();
};

/// The library between a recording host and a server whose part the test speaks.
class Feed : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // ---- The host's side ----
    int connect_to(std::string list, unsigned mode = kTcp);
    int request_login(const char* account = "demo", const char* password = "secret");
    int request_logout(const char* account = "demo");
    int request_change(const char* account, const char* new_password, const char* old_password);
    int subscribe(std::vector<std::string> contracts);
    int unsubscribe(std::vector<std::string> contracts);
    int destroy() { return KOVRAL2Api::DestoryKOVRAMdApi(api); }
    /// A new object, which reads the logging file again.
    void recreate();

    // ---- The server's side ----
    void accept() { accept_from(server); }
    void accept_from(const simulator::Listener& listener);
    /// The next request that isn't a heartbeat.
    std::string heard();
    void send(std::string_view bytes) { EXPECT_TRUE(peer.send(bytes)); }
    /// By the transport that the library has registered.
    void publish(std::string_view quote);
    /// Accepts the login that was just heard, and hears the quote channel's registration.
    void grant_login();
    /// Reads on until the library has ended the session.
    void expect_session_end();

    // ---- Both ----
    void connect(unsigned mode = kTcp);
    void log_in();
    void start(unsigned mode = kTcp);
    /// The library connects again, and its login is granted.
    void expect_reconnection(const std::string& login_line = kLoginLine);
    /// All that the server sent has been handled, and brought no callback that wasn't read.
    void expect_no_callback();
    /// The library has sent nothing that wasn't heard. Needs a login.
    void expect_no_request();
    /// The library holds these beyond what the process had before the first Connect.
    void expect_resources(int threads, int descriptors);

    LogFile log;
    simulator::Listener server{own_ip()};
    simulator::DatagramSocket datagrams{own_ip()};
    simulator::Connection peer;
    Host host;
    Gate gate;
    KOVRAL2Api* api = nullptr;
    int udp_port = 0;

private:
    unsigned mode_ = kTcp;
    Resources before_{};
};

class FeedInEachMode : public Feed, public testing::WithParamInterface<Mode> {};

#define IN_EACH_MODE(suite)                                        \
    INSTANTIATE_TEST_SUITE_P(, suite, testing::Values(kTcp, kUdp), \
                             [](const auto& test) { return test.param == kTcp ? "Tcp" : "Udp"; })
