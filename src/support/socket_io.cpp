#include "support/socket_io.h"

#include <apr_poll.h>

#include <chrono>

#include "support/platform.h"

namespace sornet {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::chrono::microseconds kSocketTimeout{500'000};

/// Calls before it waits, so that a busy socket costs one system call.
template <class Transfer>
apr_status_t when_ready(apr_socket_t* sock, apr_int16_t event, apr_size_t* length,
                        Transfer transfer) {
    const apr_size_t wanted = *length;
    apr_status_t status = transfer();
    if (!APR_STATUS_IS_EAGAIN(status)) return status;

    apr_pollfd_t watched{};
    watched.desc_type = APR_POLL_SOCKET;
    watched.desc.s = sock;
    watched.reqevents = event;
    // A signal of the host's or a false alarm can end a wait early, and mustn't restart the 0.5 s.
    const Clock::time_point deadline = Clock::now() + kSocketTimeout;
    for (auto left = kSocketTimeout; left.count() > 0;
         left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now())) {
        apr_int32_t ready = 0;
        status = apr_poll(&watched, 1, &ready, left.count());
        if (status == APR_TIMEUP) break;
        if (status != APR_SUCCESS && !APR_STATUS_IS_EINTR(status)) return status;

        *length = wanted;
        status = transfer();
        if (!APR_STATUS_IS_EAGAIN(status)) return status;
        // A UDP socket that is shut down is ready without end, and never has a datagram.
        if ((watched.rtnevents & APR_POLLHUP) != 0) return APR_EOF;
    }
    return APR_TIMEUP;
}

}  // namespace

apr_status_t make_non_blocking(apr_socket_t* sock) {
    return apr_socket_timeout_set(sock, 0);
}

apr_status_t send_some(apr_socket_t* sock, const char* data, apr_size_t* length) {
    const apr_status_t status = when_ready(sock, APR_POLLOUT, length,
                                           [&] { return send_without_signal(sock, data, length); });
    return status == APR_TIMEUP ? kSendTimeOut : status;
}

apr_status_t receive_some(apr_socket_t* sock, char* buffer, apr_size_t* length) {
    return when_ready(sock, APR_POLLIN, length,
                      [&] { return apr_socket_recv(sock, buffer, length); });
}

apr_status_t receive_datagram(apr_sockaddr_t* from, apr_socket_t* sock, char* buffer,
                              apr_size_t* length) {
    return when_ready(sock, APR_POLLIN, length,
                      [&] { return apr_socket_recvfrom(from, sock, 0, buffer, length); });
}

}  // namespace sornet
