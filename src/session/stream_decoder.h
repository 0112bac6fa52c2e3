// Turns the session's reads back into items. For tcp_recv only, or for whoever has joined it.
#pragma once

#include "session/channels.h"

namespace sornet {

/// Handles, in order, every item that the `*len` bytes at `data` complete, and keeps the beginning
/// of an incomplete one. False when the framing is lost: no further item can ever be found.
[[nodiscard]] bool on_recv_quote_tcp(const RecvThreadParam* param, const char* data,
                                     const int* len);

/// Drops what was carried over, so that the next session starts at an item boundary.
void clear_stream();

}  // namespace sornet
