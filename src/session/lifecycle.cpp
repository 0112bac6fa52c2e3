#include "session/lifecycle.h"

#include <apr_time.h>

#include "session/channels.h"
#include "session/connection.h"
#include "session/heartbeat.h"
#include "session/loss.h"
#include "session/reconnection.h"
#include "session/state.h"
#include "support/status.h"

namespace sornet {

namespace {

constexpr apr_interval_time_t kPauseBetweenStopsUs = 300'000;

std::mutex g_mutex_lifecycle;
bool g_b_threads_started = false;  // heart_beat and reconnect; guarded by g_mutex_lifecycle

/// Both threads, or else neither and no session: nobody would restore that one after a loss.
int start_long_lived_threads() {
    apr_status_t status = startHeartBeat();
    if (status == APR_SUCCESS) status = startReconnect();
    if (status == APR_SUCCESS) {
        g_b_threads_started = true;
        return 0;
    }
    g_b_exit = true;
    g_b_destroy = true;
    joinHeartBeat();
    close_session();
    forget_loss();
    return report_thread_failure(status);
}

}  // namespace

int start_library(const char* serverAddress, KOVRA_L2::KOVRAL2Spi* spi, unsigned int quoteMode) {
    if (t_role == ThreadRole::receiver) return APR_EBUSY;  // it would have to join itself
    if (g_b_login) return kRefused;
    if (serverAddress == nullptr || spi == nullptr) return APR_EINVAL;
    // The reconnection has closed the old session itself, and must leave a stop request in force.
    if (t_role == ThreadRole::reconnection) return open_session(serverAddress, spi, quoteMode);

    const std::unique_lock lock(g_mutex_lifecycle, std::try_to_lock);
    if (!lock || !give_up_session()) return APR_EBUSY;
    close_session();
    // Before tcp_recv starts, or it would take an early loss for the last object's destruction.
    g_b_destroy = false;
    g_b_exit = false;
    const int result = open_session(serverAddress, spi, quoteMode);
    return result != 0 || g_b_threads_started ? result : start_long_lived_threads();
}

int stop_library() {
    if (t_role == ThreadRole::receiver) return APR_EBUSY;  // it would have to join itself
    const std::lock_guard lock(g_mutex_lifecycle);
    if (g_b_login) return kRefused;

    g_b_exit = true;
    g_b_destroy = true;
    g_b_threads_started = false;
    joinUDP();
    apr_sleep(kPauseBetweenStopsUs);
    joinTCP();
    joinHeartBeat();
    joinReconnect();

    // A login answer or a reconnection may have opened a channel behind its stop. By now nobody
    // is left to do that again.
    close_session();
    forget_loss();
    release_reconnection_object();
    g_spi = nullptr;  // the host may free it now
    return 0;
}

}  // namespace sornet
