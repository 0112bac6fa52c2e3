#include "support/platform.h"

#ifndef _WIN32
#include <pthread.h>
#include <signal.h>
#include <time.h>

#include <cerrno>
#endif

namespace sornet {

namespace {

constexpr apr_status_t kWindowsOversized = 730040;  // WSAEMSGSIZE
constexpr apr_status_t kWindowsShutDown = 730058;   // WSAESHUTDOWN

}  // namespace

#ifdef _WIN32

const char* const kLoggingFile = "..\\conf\\logging.properties";
const apr_status_t kSendTimeOut = 730060;  // WSAETIMEDOUT

apr_status_t send_without_signal(apr_socket_t* sock, const char* data, apr_size_t* length) {
    return apr_socket_send(sock, data, length);
}

#else

const char* const kLoggingFile = "../conf/logging.properties";
const apr_status_t kSendTimeOut = APR_TIMEUP;

// The disposition of SIGPIPE is the host's. So the signal is blocked on this thread for the send,
// and the one that the send raised is taken back, unless the host has its own waiting.
apr_status_t send_without_signal(apr_socket_t* sock, const char* data, apr_size_t* length) {
    sigset_t sigpipe;
    sigemptyset(&sigpipe);
    sigaddset(&sigpipe, SIGPIPE);
    sigset_t host_mask;
    pthread_sigmask(SIG_BLOCK, &sigpipe, &host_mask);
    sigset_t pending_before;
    sigpending(&pending_before);

    const apr_status_t status = apr_socket_send(sock, data, length);

    if (status == EPIPE && sigismember(&pending_before, SIGPIPE) == 0) {
        const timespec no_wait{};
        while (sigtimedwait(&sigpipe, nullptr, &no_wait) == -1 && errno == EINTR) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &host_mask, nullptr);
    return status;
}

#endif

bool is_oversized_datagram(apr_status_t status) {
    return status == kWindowsOversized;
}

bool is_socket_unusable(apr_status_t status) {
    return APR_STATUS_IS_EBADF(status) || APR_STATUS_IS_ENOTSOCK(status) || status == APR_EOF ||
           status == kWindowsShutDown;
}

}  // namespace sornet
