// A quote server for the demo. It prints its address, then serves one client at a time until it is
// killed. Any account may log in with the password in SORNET_PASSWORD.
//
//     sornet_simulator [DROP_AFTER]     drop the connection once, after that many quotes
#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <random>
#include <set>
#include <sstream>
#include <vector>

#include "simulator/records.h"
#include "simulator/sockets.h"

namespace {

using namespace simulator;

// Plays the exchange's side of the protocol for one client after another. main accepts a
// connection and runs a Session on it, which answers the client's lines and publishes quotes when
// a read brings none. The Session holds the login, the subscriptions and the UDP port, so they
// start afresh with each client, while the Market outlives it and carries the price and the drop
// countdown over.
constexpr Timeout kQuoteInterval{250};

struct Market {
    std::string password;
    long quotes_until_drop;  // never, unless positive
    double price = 3120;
    // The fixed seed repeats the same up and down steps in each run.
    std::minstd_rand random{1};
};

// Cuts the line at CR and pads it to five fields, so that answer can index a short line up to
// fields[3]: "4011|000001|5000\r\n" gives three texts and two empty ones.
std::vector<std::string> fields_of(const std::string& line) {
    std::vector<std::string> fields;
    std::istringstream text(line.substr(0, line.find('\r')));
    for (std::string field; std::getline(text, field, '|');) fields.push_back(field);
    fields.resize(std::max<std::size_t>(fields.size(), 5));
    return fields;
}

class Session {
public:
    Session(Connection connection, Market& market)
        : connection_(std::move(connection)), market_(market) {}

    void serve() {
        while (!connection_.ended()) {
            if (const auto line = connection_.read_line(kQuoteInterval)) {
                connection_.send(answer(fields_of(*line)));
            } else if (drop_is_due_) {
                // The drop waits for the next read without a line, so the round of quotes that
                // reached the count still goes out in full.
                std::cerr << "[simulator] dropping the connection\n";
                return;
            } else {
                publish();
            }
        }
    }

private:
    std::string answer(const std::vector<std::string>& fields) {
        const std::string& type = fields[0];
        if (type == "ahbs") return std::string(kHeartbeatAnswer);
        if (type == "4011") {
            // A port other than 0 moves the quotes to UDP. This request falls through to the empty
            // answer.
            udp_port_ = std::strtol(fields[2].c_str(), nullptr, 10);
        } else if (type == "4055") {
            logged_in_ = fields[3] == market_.password;
            return type + (logged_in_ ? "|000001|0|ok\r\n" : "|000001|1|wrong password\r\n");
        } else if (type == "4056") {
            logged_in_ = false;
            return type + "|000001|0|ok\r\n";
        } else if (type == "4058") {
            return type + "|000001|1|the simulator has one password\r\n";
        } else if (type == "4016" || type == "4017") {
            return type + change_subscriptions(type == "4016", fields) + "\r\n";
        }
        return "";
    }

    // Appends one result for each contract, 0 when logged in and 1 when not: "4016|A1|B2" gives
    // "|A1:0|B2:0" after a login.
    std::string change_subscriptions(bool subscribe, const std::vector<std::string>& fields) {
        std::string results;
        for (auto contract = fields.begin() + 1; contract != fields.end(); ++contract) {
            if (contract->empty()) continue;
            results += '|' + *contract + (logged_in_ ? ":0" : ":1");
            if (subscribe && logged_in_) {
                // Here "all" subscribes one demo contract. Seventy characters and their NUL,
                // written from offset 17, end at 88, just where best_quote puts the last price.
                contracts_.insert(*contract == "all" ? "DEMO1" : contract->substr(0, 70));
            } else if (*contract == "all") {
                contracts_.clear();
            } else {
                contracts_.erase(*contract);
            }
        }
        return results;
    }

    /// One quote for each subscribed contract.
    void publish() {
        for (const std::string& contract : contracts_) {
            market_.price += market_.random() % 2 == 0 ? 0.5 : -0.5;
            const std::string quote = best_quote(contract, market_.price);
            if (udp_port_ != 0) {
                datagrams_.send_to(static_cast<int>(udp_port_), quote);
            } else {
                connection_.send(quote);
            }
            // Counts on through later sessions. From 3, the third quote reaches 0 and marks the
            // drop; from 0, the first quote makes it -1, already past the test.
            if (--market_.quotes_until_drop == 0) drop_is_due_ = true;
        }
    }

    Connection connection_;
    Market& market_;
    DatagramSocket datagrams_;
    std::set<std::string> contracts_;
    long udp_port_ = 0;  // 0: quotes go on the session
    bool logged_in_ = false;
    bool drop_is_due_ = false;
};

}  // namespace

int main(int argc, char* argv[]) try {
    const char* password = std::getenv("SORNET_PASSWORD");
    if (password == nullptr) {
        std::cerr << "usage: SORNET_PASSWORD=... sornet_simulator [DROP_AFTER]\n";
        return 2;
    }
    Market market{password, argc > 1 ? std::strtol(argv[1], nullptr, 10) : 0};
    const Listener listener;
    std::cout << listener.address() << std::endl;
    for (;;) {
        if (auto client = listener.accept(std::chrono::hours(1))) {
            Session(std::move(*client), market).serve();
        }
    }
} catch (const std::exception& error) {
    std::cerr << "[simulator] " << error.what() << '\n';
    return 1;
}
