#include "session/requests.h"

#include <algorithm>
#include <unordered_set>

#include "session/state.h"
#include "support/log.h"
#include "support/socket_io.h"
#include "support/status.h"

namespace sornet {

namespace {

// What g_vec_contracts holds, so that a subscription needn't search it. Guarded by g_mutex_state.
std::unordered_set<std::string> g_set_contracts;

}  // namespace

int send_line(std::string_view line) {
    std::unique_lock lock(g_mutex_send);
    apr_socket_t* const sock = _s;
    if (sock == nullptr) return APR_ENOSOCKET;

    apr_status_t status = APR_SUCCESS;
    std::size_t sent = 0;
    while (status == APR_SUCCESS && sent < line.size()) {
        apr_size_t length = line.size() - sent;
        status = send_some(sock, line.data() + sent, &length);
        sent += length;
    }
    if (sent > 0 && sent < line.size()) {
        // The next request would be glued to half a line. tcp_recv takes the shutdown for a loss.
        apr_socket_shutdown(sock, APR_SHUTDOWN_READWRITE);
        lock.unlock();
        DIAG_INFO(" request cut short, ending the session rv=: ", status);
    }
    return result_of(status);
}

void end_session_for(const char* request, int result) {
    DIAG_INFO(" ", request, " not sent, ending the session rv=: ", result);
    const std::lock_guard lock(g_mutex_send);  // keeps a stop from closing the socket
    if (apr_socket_t* sock = _s) apr_socket_shutdown(sock, APR_SHUTDOWN_READWRITE);
}

int RegisterUdpPort(int port) {
    return without_exceptions([&] {
        const std::string line = udp_channel_line(port);
        const int result = send_line(line);
        DIAG_INFO("RegisterUdpPort ", line);
        return result;
    });
}

int send_login(const KOVRA_L2::KOVRAUserLoginField& login) {
    const std::lock_guard request(g_mutex_request);
    {
        const std::lock_guard lock(g_mutex_state);
        g_login_field = login;
    }
    const int result = send_line(login_line(login));
    DIAG_INFO("ReqUserLogin ", login_line_without_password(login));
    return result;
}

int send_subscribe(ContractList contracts) {
    const std::string line = contracts_line(SUBSCRIBE_MARKET_DATA, contracts);
    const std::lock_guard request(g_mutex_request);
    const int result = send_line(line);
    DIAG_INFO(" SubscribeMarketData ", line);

    const std::lock_guard lock(g_mutex_state);
    for (const char* contract : contracts) {
        if (g_set_contracts.count(contract) != 0) continue;
        // The list first: if memory runs out, a contract may be restored twice but is never left
        // out.
        g_set_contracts.insert(g_vec_contracts.emplace_back(contract));
    }
    g_b_sub_all = false;
    return result;
}

int send_unsubscribe(ContractList contracts) {
    const std::lock_guard request(g_mutex_request);
    const int result = send_line(contracts_line(UNSUBSCRIBE_MARKET_DATA, contracts));

    const std::unordered_set<std::string> leaving(contracts.begin(), contracts.end());
    const auto leaves = [&](const std::string& kept) { return leaving.count(kept) != 0; };
    const std::lock_guard lock(g_mutex_state);
    for (const std::string& contract : leaving) g_set_contracts.erase(contract);
    g_vec_contracts.erase(std::remove_if(g_vec_contracts.begin(), g_vec_contracts.end(), leaves),
                          g_vec_contracts.end());
    return result;
}

int send_subscribe_all() {
    const std::lock_guard request(g_mutex_request);
    const int result = send_line(everything_line(SUBSCRIBE_MARKET_DATA));
    g_b_sub_all = true;
    return result;
}

int send_unsubscribe_all() {
    const std::lock_guard request(g_mutex_request);
    const int result = send_line(everything_line(UNSUBSCRIBE_MARKET_DATA));
    forget_subscriptions();
    return result;
}

void forget_subscriptions() {
    const std::lock_guard request(g_mutex_request);
    const std::lock_guard lock(g_mutex_state);
    g_b_sub_all = false;
    g_vec_contracts.clear();
    g_set_contracts.clear();
}

}  // namespace sornet
