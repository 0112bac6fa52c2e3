#include "session/channels.h"

#include <new>

#include "session/state.h"
#include "support/log.h"
#include "support/thread.h"

namespace sornet {

namespace {

void wake_tcp(apr_socket_t* sock, apr_pool_t* /*pool*/) {
    // Where this doesn't wake the read, the read's time-out does.
    apr_socket_shutdown(sock, APR_SHUTDOWN_READWRITE);
    // Wait for a send that read _s before it was cleared.
    const std::lock_guard lock(g_mutex_send);
}

// On Windows only a close or a datagram wakes a UDP receive, and a close isn't safe yet. If the
// datagram is lost, the shutdown does it elsewhere, and there the receive's time-out.
void wake_udp(apr_socket_t* sock, apr_pool_t* pool) {
    apr_sockaddr_t* bound = nullptr;
    apr_sockaddr_t* self = nullptr;
    if (apr_socket_addr_get(&bound, APR_LOCAL, sock) == APR_SUCCESS &&
        apr_sockaddr_info_get(&self, "127.0.0.1", APR_INET, bound->port, 0, pool) == APR_SUCCESS) {
        apr_size_t length = 0;
        apr_socket_sendto(sock, self, 0, "", &length);
    }
    apr_socket_shutdown(sock, APR_SHUTDOWN_READWRITE);
}

struct Channel {
    const char* stop_name;
    const char* socket_name;
    std::atomic<apr_socket_t*>& socket;
    Thread& thread;
    void (*wake)(apr_socket_t*, apr_pool_t*);
    std::mutex mutex = {};       // held through a whole start or stop
    apr_pool_t* pool = nullptr;  // of the socket
};

Thread g_thread_tcp;
Thread g_thread_udp;
Channel g_tcp{"joinTCP", "_s", _s, g_thread_tcp, wake_tcp};
Channel g_udp{"joinUDP", "_s_udp", _s_udp, g_thread_udp, wake_udp};

/// The caller holds the channel's mutex.
apr_status_t stop(Channel& channel) {
    DIAG_INFO(" enter ", channel.stop_name);
    if (apr_socket_t* sock = channel.socket.exchange(nullptr)) {
        DIAG_INFO(" NULL != ", channel.socket_name);
        channel.wake(sock, channel.pool);
        if (channel.thread.joinable()) {
            DIAG_INFO(" before ", channel.stop_name, " apr_thread_join");
            channel.thread.join();
            DIAG_INFO(" after ", channel.stop_name, " apr_thread_join");
        }
        // Closing sooner would let the host reuse the descriptor under a send or a receive.
        const apr_status_t status = apr_socket_close(sock);
        apr_pool_destroy(channel.pool);
        channel.pool = nullptr;
        if (status != APR_SUCCESS) return status;
    }
    DIAG_INFO(" leave ", channel.stop_name);
    return APR_SUCCESS;
}

apr_status_t start(Channel& channel, apr_thread_start_t function, const RecvThreadParam& param,
                   Pool pool) {
    const std::lock_guard lock(channel.mutex);
    channel.pool = pool.release();
    channel.socket = param.sock;
    auto* argument = new (std::nothrow) RecvThreadParam(param);
    const apr_status_t status = argument ? channel.thread.start(function, argument) : APR_ENOMEM;
    if (status != APR_SUCCESS) {
        delete argument;
        stop(channel);
    }
    return status;
}

}  // namespace

apr_status_t startTCP(apr_thread_start_t function, const RecvThreadParam& param, Pool pool) {
    return start(g_tcp, function, param, std::move(pool));
}

apr_status_t startUDP(apr_thread_start_t function, const RecvThreadParam& param, Pool pool) {
    return start(g_udp, function, param, std::move(pool));
}

int joinTCP() {
    const std::lock_guard lock(g_tcp.mutex);
    return stop(g_tcp);
}

int joinUDP() {
    const std::lock_guard lock(g_udp.mutex);
    return stop(g_udp);
}

void join_open_channels() {
    // TCP first: until tcp_recv has ended, a login answer can open the UDP channel.
    for (Channel* channel : {&g_tcp, &g_udp}) {
        const std::lock_guard lock(channel->mutex);
        if (channel->socket != nullptr) stop(*channel);
    }
}

}  // namespace sornet
