#include "session/udp_channel.h"

#include <apr_time.h>

#include <algorithm>
#include <cstring>

#include "protocol/address_list.h"
#include "protocol/text.h"
#include "session/quotes.h"
#include "session/state.h"
#include "support/log.h"
#include "support/platform.h"
#include "support/socket_io.h"
#include "support/status.h"
#include "support/thread.h"

namespace sornet {

namespace {

constexpr int kLastUdpPort = 65535;
constexpr apr_interval_time_t kPauseAfterErrorUs = 10'000;

// Both are written by udp_init, while no udp_recv runs.
apr_sockaddr_t* _sa_udp = nullptr;       // each receive overwrites it with the datagram's sender
std::vector<Ipv4Address> g_vec_senders;  // whose datagrams count as quotes

Ipv4Address ip_of(const apr_sockaddr_t* address) {
    Ipv4Address ip{};
    std::memcpy(ip.data(), &address->sa.sin.sin_addr, ip.size());
    return ip;
}

std::vector<Ipv4Address> accepted_senders() {
    std::vector<Ipv4Address> senders{ip_of(_sa)};
    const std::lock_guard lock(g_mutex_state);
    for (const ServerAddress& listed : parse_address_list(g_str_address)) {
        if (const auto ip = parse_dotted_address(listed.host)) senders.push_back(*ip);
    }
    return senders;
}

bool is_accepted(const apr_sockaddr_t* sender) {
    return std::find(g_vec_senders.begin(), g_vec_senders.end(), ip_of(sender)) !=
           g_vec_senders.end();
}

void log_foreign(apr_sockaddr_t* sender) {
    char ip[64] = "";
    apr_sockaddr_ip_getbuf(ip, sizeof ip, sender);
    DIAG_INFO(" udp datagram dropped, not from the server: ", ip, ':', sender->port);
}

void read_datagrams(const RecvThreadParam& param) {
    char buffer[4096];
    bool foreign_logged = false;
    apr_status_t previous_status = APR_SUCCESS;
    while (_s_udp != nullptr) {
        apr_size_t length = sizeof buffer - 1;
        const apr_status_t status = receive_datagram(param.sa, param.sock, buffer, &length);
        if (_s_udp == nullptr || is_socket_unusable(status)) break;
        if (is_oversized_datagram(status) || status == APR_TIMEUP) continue;

        if (status != APR_SUCCESS) {
            if (status != previous_status) DIAG_INFO(" udp recv failed, going on rv=: ", status);
            apr_sleep(kPauseAfterErrorUs);
        } else if (!is_accepted(param.sa)) {
            if (!foreign_logged) log_foreign(param.sa);
            foreign_logged = true;
        } else if (length > 0) {
            DIAG_DEBUG(" udp_recv apr_socket_recvfrom ", text_within(buffer, length),
                       " len=: ", length);
            const int len = static_cast<int>(length);
            on_recv_quote(&param, buffer, &len);
        }
        previous_status = status;
    }
}

void* APR_THREAD_FUNC udp_recv(apr_thread_t* self, void* data) {
    t_role = ThreadRole::receiver;
    DIAG_INFO(" enter udp_recv th: ", self);
    const auto* param = static_cast<RecvThreadParam*>(data);
    read_datagrams(*param);
    DIAG_INFO(" return from udp recv error");
    delete param;
    DIAG_INFO(" before udp_recv apr_thread_exit");
    end_thread(self);
}

apr_status_t bind_port(apr_socket_t** sock, apr_pool_t* pool) {
    const auto port = static_cast<apr_port_t>(udp_recv_port);
    apr_status_t status = apr_sockaddr_info_get(&_sa_udp, nullptr, APR_INET, port, 0, pool);
    if (status != APR_SUCCESS) return status;
    status = apr_socket_create(sock, _sa_udp->family, SOCK_DGRAM, APR_PROTO_UDP, pool);
    if (status != APR_SUCCESS) return status;
    status = make_non_blocking(*sock);
    if (status != APR_SUCCESS) return status;
    // The socket holds on to the record it is bound with, and its stop needs the port in there.
    apr_sockaddr_t* local = nullptr;
    status = apr_sockaddr_info_get(&local, nullptr, APR_INET, port, 0, pool);
    return status != APR_SUCCESS ? status : apr_socket_bind(*sock, local);
}

apr_status_t bind_free_port(apr_socket_t** sock, apr_pool_t* pool) {
    apr_status_t status = APR_SUCCESS;
    for (int tries = 0; tries <= kLastUdpPort - kFirstUdpPort; ++tries) {
        status = bind_port(sock, pool);
        if (status == APR_SUCCESS) break;
        apr_pool_clear(pool);  // closes the socket
        udp_recv_port = udp_recv_port == kLastUdpPort ? kFirstUdpPort : udp_recv_port + 1;
    }
    return status;
}

apr_status_t open_channel(KOVRA_L2::KOVRAL2Spi* spi) {
    Pool pool = make_pool();
    if (!pool) return APR_ENOMEM;
    apr_socket_t* sock = nullptr;
    const apr_status_t status = bind_free_port(&sock, pool.get());
    if (status != APR_SUCCESS) return status;
    g_vec_senders = accepted_senders();
    return startUDP(udp_recv, {spi, sock, _sa_udp}, std::move(pool));
}

}  // namespace

int udp_init(KOVRA_L2::KOVRAL2Spi* spi) {
    const int status = without_exceptions([&] { return open_channel(spi); });
    if (status == APR_SUCCESS) {
        PLAIN_LOG(Log::info, "udp init successfully, udp_recv_port=: ", udp_recv_port);
    } else {
        DIAG_INFO(" udp init failed, no quotes until the next login rv=: ", status);
    }
    return status;
}

void on_recv_quote(const RecvThreadParam* param, const char* data, const int* len) {
    const bool debug = is_enabled(Log::debug);
    DIAG_DEBUG_IF(debug, " enter on_recv_quote");
    if (*len > 0 && is_quote(*data) && static_cast<std::size_t>(*len) == wire_size(*data)) {
        const Outcome outcome = decode_quote_record(param->spi, data, Transport::datagram);
        if (outcome == Outcome::bad_last_price) return;
    }
    DIAG_DEBUG_IF(debug, " leave on_recv_quote");
}

}  // namespace sornet
