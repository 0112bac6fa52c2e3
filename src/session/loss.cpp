#include "session/loss.h"

#include "session/state.h"

namespace sornet {

namespace {

std::mutex g_mutex_loss;   // guards g_b_watched and every write of g_b_reconnect
bool g_b_watched = false;  // the latest session is neither lost nor given up

}  // namespace

void watch_session() {
    const std::lock_guard lock(g_mutex_loss);
    g_b_watched = true;
}

bool flag_loss() {
    const std::lock_guard lock(g_mutex_loss);
    if (!g_b_watched) return false;
    g_b_watched = false;
    g_b_reconnect = true;
    return true;
}

bool give_up_session() {
    const std::lock_guard lock(g_mutex_loss);
    if (g_b_reconnect) return false;
    g_b_watched = false;
    return true;
}

void finish_reconnection() {
    const std::lock_guard lock(g_mutex_loss);
    g_b_reconnect = !g_b_watched;
}

void forget_loss() {
    const std::lock_guard lock(g_mutex_loss);
    g_b_watched = false;
    g_b_reconnect = false;
}

}  // namespace sornet
