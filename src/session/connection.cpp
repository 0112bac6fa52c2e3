#include "session/connection.h"

#include <cstdio>

#include "protocol/address_list.h"
#include "session/channels.h"
#include "session/loss.h"
#include "session/state.h"
#include "session/stream_decoder.h"
#include "session/tcp_recv.h"
#include "support/log.h"
#include "support/socket_io.h"
#include "support/status.h"

namespace sornet {

using KOVRA_L2::KOVRAL2Spi;

namespace {

// Not the socket's pool: a stop may end that while the reconnection still waits on the latch.
apr_pool_t* g_latch_pool = nullptr;

void release_latch() {
    delete g_latch.exchange(nullptr);
    if (g_latch_pool != nullptr) apr_pool_destroy(g_latch_pool);
    g_latch_pool = nullptr;
}

bool renew_latch() {
    release_latch();
    g_latch_pool = make_pool().release();
    if (g_latch_pool == nullptr) return false;
    g_latch = new CountDownLatch(1, g_latch_pool);
    return true;
}

/// Null on failure; the socket then goes with the pool.
apr_socket_t* connect_to(const ServerAddress& server, apr_pool_t* pool) {
    apr_sockaddr_t* address = nullptr;
    apr_socket_t* sock = nullptr;
    const char* host = server.host.c_str();
    if (apr_sockaddr_info_get(&address, host, APR_INET, server.port, 0, pool) != APR_SUCCESS ||
        apr_socket_create(&sock, address->family, SOCK_STREAM, APR_PROTO_TCP, pool) !=
            APR_SUCCESS) {
        return nullptr;
    }
    const bool nodelay = apr_socket_opt_set(sock, APR_TCP_NODELAY, 1) == APR_SUCCESS;
    PLAIN_LOG(Log::info, nodelay ? "set nodelay successfully" : "set nodelay failed");
    if (apr_socket_connect(sock, address) != APR_SUCCESS) return nullptr;
    if (make_non_blocking(sock) != APR_SUCCESS) return nullptr;

    // The peer's own address, which a host like 0.0.0.0 isn't.
    apr_sockaddr_t* peer = nullptr;
    _sa = apr_socket_addr_get(&peer, APR_REMOTE, sock) == APR_SUCCESS ? peer : address;
    return sock;
}

int start_session(KOVRAL2Spi* spi, apr_socket_t* sock, Pool pool) {
    if (!renew_latch()) return APR_ENOMEM;
    watch_session();
    const apr_status_t status = startTCP(tcp_recv, {spi, sock, _sa}, std::move(pool));
    return status == APR_SUCCESS ? 0 : report_thread_failure(status);
}

}  // namespace

int open_session(const char* serverAddress, KOVRAL2Spi* spi, unsigned int quoteMode) {
    {
        const std::lock_guard lock(g_mutex_state);
        g_str_address = serverAddress;
    }
    g_spi = spi;
    g_i_quote_mode = quoteMode;

    for (const ServerAddress& server : parse_address_list(serverAddress)) {
        // Each silent server would keep DestoryKOVRAMdApi waiting for another connect time-out.
        if (g_b_exit) break;
        Pool pool = make_pool();
        if (!pool) return APR_ENOMEM;
        if (apr_socket_t* sock = connect_to(server, pool.get())) {
            return start_session(spi, sock, std::move(pool));
        }
    }
    return kNoServer;
}

void close_session() {
    join_open_channels();
    g_b_login = false;
    _sa = nullptr;
    clear_stream();
    release_latch();
}

int report_thread_failure(apr_status_t status) {
    char text[256];
    std::printf("%s", apr_strerror(status, text, sizeof text));
    std::fflush(stdout);
    return result_of(status);
}

}  // namespace sornet
