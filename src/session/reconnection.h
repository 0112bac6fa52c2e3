#pragma once

#include <apr_errno.h>

namespace sornet {

/// Starts reconnect, which restores every lost session until g_b_exit is set.
apr_status_t startReconnect();
int joinReconnect();

/// Deletes the last reconnection's object and its pool. The session made from it must be closed.
void release_reconnection_object();

}  // namespace sornet
