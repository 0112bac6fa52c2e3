/*
 * Plays both ends of the library: it makes the host's requests through the API object and, as the
 * server, reads the lines that arrive and answers them. A session is built in a fixed order:
 * Connect, accept, the login request, then its grant with the quote channel's registration. The
 * mode kept at Connect decides whether quotes leave as datagrams or on the peer's stream. SetUp
 * counts threads and descriptors, and expect_resources compares with those counts.
 */
#include "support/feed.h"

#include <unistd.h>

namespace {

// For /proc/self/fd this includes the descriptor that reads the folder, which cancels out when two
// counts are subtracted.
std::ptrdiff_t count_entries(const char* folder) {
    return std::distance(std::filesystem::directory_iterator(folder), {});
}

/// A text of 30 characters or more leaves the field without its NUL.
void fill(char (&field)[30], std::string_view text) {
    // copy adds no NUL, so shorter texts rely on the callers' zeroed fields.
    text.copy(field, sizeof field);
}

// The pointers lead into the given strings and hold only while those live unchanged.
std::vector<char*> pointers_to(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) pointers.push_back(text.data());
    return pointers;
}

}  // namespace

// Spreads the process id over three octets: 70000 with variant 0 gives 127.2.17.112. Linux ids
// stay below 2^22, so pid >> 16 is below 64 and variants can't overlap.
std::string own_ip(unsigned variant) {
    const auto pid = static_cast<unsigned>(getpid());
    return "127." + std::to_string(1 + 64 * variant + (pid >> 16)) + '.' +
           std::to_string((pid >> 8) & 255) + '.' + std::to_string(pid & 255);
}

std::vector<std::string> numbered_contracts(int count) {
    std::vector<std::string> contracts;
    for (int n = 0; n < count; ++n) contracts.push_back(std::to_string(100'000 + n));
    return contracts;
}

Resources Resources::now() {
    return {count_entries("/proc/self/task"), count_entries("/proc/self/fd")};
}

void Feed::SetUp() {
    api = KOVRAL2Api::CreateKOVRAMdApi();
    ASSERT_NE(api, nullptr);
    // ThreadSanitizer starts a thread of its own along with the process's first.
    pid_t first = 0;
    // Starting a thread now puts such a helper into the baseline. This thread's own entry must be
    // gone before the count, or the baseline would be one too high.
    std::thread([&] { first = gettid(); }).join();
    wait_until("a joined thread to vanish", [&] {
        return !std::filesystem::exists("/proc/self/task/" + std::to_string(first));
    });
    before_ = Resources::now();
}

void Feed::TearDown() {
    // Lets go any thread still held at the gate before the object is destroyed.
    gate.open();
    if (api != nullptr && destroy() != 0) {
        peer.send("4056|000001|0\r\n");
        wait_until("the logout", [&] { return destroy() == 0; });
    }
    EXPECT_THAT(log.with("secret"), IsEmpty());
}

int Feed::connect_to(std::string list, unsigned mode) {
    mode_ = mode;
    // Connect gets a writable buffer, and the copy shows that it comes back unaltered.
    const std::string given = list;
    const int result = api->Connect(list.data(), &host, mode);
    EXPECT_EQ(list, given);
    return result;
}

int Feed::request_login(const char* account, const char* password) {
    KOVRAUserLoginField login{7, {}, {}};
    fill(login.account, account);
    fill(login.password, password);
    return api->ReqUserLogin(&login);
}

int Feed::request_logout(const char* account) {
    KOVRAUserLogoutField logout{7, {}};
    fill(logout.account, account);
    return api->ReqUserLogout(&logout);
}

int Feed::request_change(const char* account, const char* new_password, const char* old_password) {
    KOVRAPasswdChangeField change{7, {}, {}, {}};
    fill(change.account, account);
    fill(change.newPassword, new_password);
    fill(change.oldPassword, old_password);
    return api->ReqChangePassword(&change);
}

int Feed::subscribe(std::vector<std::string> contracts) {
    return api->SubscribeMarketData(pointers_to(contracts).data(),
                                    static_cast<int>(contracts.size()));
}

int Feed::unsubscribe(std::vector<std::string> contracts) {
    return api->UnSubscribeMarketData(pointers_to(contracts).data(),
                                      static_cast<int>(contracts.size()));
}

void Feed::recreate() {
    // On failure this returns at once and leaves the old pointer for TearDown.
    ASSERT_EQ(destroy(), 0);
    api = KOVRAL2Api::CreateKOVRAMdApi();
}

void Feed::accept_from(const simulator::Listener& listener) {
    auto connection = listener.accept(kDeadline);
    require(connection.has_value(), "a connection");
    peer = std::move(*connection);
}

std::string Feed::heard() {
    std::optional<std::string> line;
    // A read without a line, or a heartbeat, leads to another read. The dereference below relies
    // on wait_until returning only once a line is there.
    wait_until("a request", [&] {
        line = peer.read_line(std::chrono::seconds(1));
        return line && *line != "ahbs\r\n";
    });
    return *line;
}

void Feed::publish(std::string_view quote) {
    // The port is known only after grant_login, so a UDP quote needs a granted login first.
    if (mode_ == kUdp) {
        datagrams.send_to(udp_port, quote);
    } else {
        send(quote);
    }
}

void Feed::grant_login() {
    send("4055|000001|0|ok\r\n");
    const std::string registration = heard();
    if (mode_ == kUdp) {
        // The prefix 4011|udp| has nine characters, and stoi stops at the line end. Rebuilding the
        // line then shows that nothing else was in it.
        udp_port = std::stoi(registration.substr(9));
        EXPECT_EQ(registration, "4011|udp|" + std::to_string(udp_port) + "\r\n");
    } else {
        EXPECT_EQ(registration, "4011|tcp|00000\r\n");
    }
    EXPECT_EQ(host.next(), "OnRspUserLogin ok");
}

void Feed::expect_session_end() {
    wait_until("the end of the session", [&] {
        peer.read_line(std::chrono::seconds(1));
        return peer.ended();
    });
}

void Feed::connect(unsigned mode) {
    require(connect_to(server.address(), mode) == 0, "Connect to succeed");
    accept();
}

void Feed::log_in() {
    EXPECT_EQ(request_login(), 0);
    EXPECT_EQ(heard(), kLoginLine);
    grant_login();
}

void Feed::start(unsigned mode) {
    connect(mode);
    log_in();
}

// Makes no request of its own: the library has to connect and send the login line by itself.
void Feed::expect_reconnection(const std::string& login_line) {
    accept();
    EXPECT_EQ(heard(), login_line);
    grant_login();
}

void Feed::expect_no_callback() {
    // The failed answer serves as a marker. A callback still unread would come out of the queue
    // before it and fail the comparison.
    send("4058|000001|1|marker\r\n");
    EXPECT_EQ(host.next(), "OnRspChangePassword failed: marker\r\n");
}

void Feed::expect_no_request() {
    // The same trick for requests: one sent earlier but not heard would be read before the
    // marker's.
    EXPECT_EQ(unsubscribe({"marker"}), 0);
    EXPECT_EQ(heard(), "4017|marker\r\n");
}

void Feed::expect_resources(int threads, int descriptors) {
    // A joined thread stays listed for a moment.
    wait_until(std::to_string(threads) + " threads",
               [&] { return Resources::now().threads - before_.threads == threads; });
    // Corrects for the test's own sockets: an accepted peer adds one, and a listener closed since
    // the baseline takes one away.
    const int ours = (peer.socket().descriptor() >= 0 ? 1 : 0) - (server.listening() ? 0 : 1);
    EXPECT_EQ(Resources::now().descriptors - before_.descriptors - ours, descriptors);
}
