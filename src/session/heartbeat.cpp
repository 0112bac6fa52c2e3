#include "session/heartbeat.h"

#include <apr_time.h>

#include "session/requests.h"
#include "session/state.h"
#include "support/log.h"
#include "support/thread.h"

namespace sornet {

namespace {

constexpr apr_interval_time_t kTickUs = 50'000;
constexpr int kTicksBetweenHeartbeats = 200;

Thread g_thread_heart_beat;
int i = 0;  // ticks counted since the last heartbeat; outlives the session and the thread

void* APR_THREAD_FUNC heart_beat(apr_thread_t* self, void* /*data*/) {
    DIAG_INFO(" enter heart_beat", self);
    while (!g_b_exit) {
        heart_beat_tick();
        apr_sleep(kTickUs);
    }
    DIAG_INFO(" before apr_thread_exit heart_beat");
    end_thread(self);
}

}  // namespace

void heart_beat_tick() {
    if (_s != nullptr && !g_b_reconnect && i++ >= kTicksBetweenHeartbeats) {
        // Counted before the send, so that even the fastest answer finds a count to clear.
        const int unanswered = ++g_i_heart_best_lost;
        DIAG_DEBUG(" g_i_heart_best_lost ==: ", unanswered);
        send_line(kHeartbeatLine);
        DIAG_DEBUG(" heart beat send");
        i = 0;
    }
    DIAG_DEBUG(" i ==: ", i);
}

apr_status_t startHeartBeat() {
    return g_thread_heart_beat.start(heart_beat, nullptr);
}

int joinHeartBeat() {
    DIAG_INFO(" enter joinHeartBeat");
    g_thread_heart_beat.join();
    DIAG_INFO(" leave joinHeartBeat");
    return APR_SUCCESS;
}

}  // namespace sornet
