#pragma once

#include <apr_errno.h>

namespace sornet {

/// Starts heart_beat, which ticks every 50 ms until g_b_exit is set.
apr_status_t startHeartBeat();
int joinHeartBeat();

/// Counts while a session is up, and sends a heartbeat on every 201st count.
void heart_beat_tick();

}  // namespace sornet
