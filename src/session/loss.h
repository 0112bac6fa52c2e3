// Whether the end of a session starts a reconnection. Three threads can have a say at once:
// tcp_recv that sees the end, the host that wants the session gone, and the reconnection that has
// only just made it.
#pragma once

namespace sornet {

/// From now on the end of the session is a loss. Called before its tcp_recv starts.
void watch_session();

/// The session has ended: raises g_b_reconnect, unless it was given up (then false).
bool flag_loss();

/// The host is about to close the session. False, with no effect, if a reconnection is pending.
bool give_up_session();

/// Clears g_b_reconnect, unless the new session has been lost as well.
void finish_reconnection();

/// Drops a pending reconnection. Only while neither tcp_recv nor reconnect runs.
void forget_loss();

}  // namespace sornet
