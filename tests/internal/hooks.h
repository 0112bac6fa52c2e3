// The linker routes some of the library's APR calls through here, so that a test can watch one,
// hold its thread, or fail it in a way that can't be had on demand. All else goes on to APR.
#pragma once

#include <apr_errno.h>
#include <apr_time.h>

#include <atomic>
#include <functional>
#include <string_view>

/// Set before the first Connect: the library's threads read the hooks without a lock.
struct Hooks {
    /// Anything but 0 is returned in place of the real call.
    using Fault = std::function<apr_status_t()>;
    Fault thread_create, socket_connect, socket_opt_set, socket_recv, socket_recvfrom,
        socket_sendto, socket_shutdown;
    std::function<apr_status_t(int port)> socket_bind;
    std::function<apr_status_t(std::string_view bytes)> socket_send;
    /// The most that one send takes.
    apr_size_t send_limit = APR_SIZE_MAX;
    /// The real close is made in any case.
    Fault socket_close;
    /// Runs when apr_thread_create has started a thread, on the thread that called it.
    std::function<void()> thread_started;
    /// Given the time that the library wants to pause or wait, returns the time to spend.
    std::function<apr_interval_time_t(apr_interval_time_t)> sleep, timed_wait, poll;

    std::atomic<int> initialisations{0};  ///< Not yet terminated.
    std::atomic<int> pools{0};            ///< Not yet destroyed.
};

inline Hooks hooks;

/// This thread's calls of memcmp, which is how two texts of one length are compared.
inline thread_local long t_comparisons = 0;
