#pragma once

#include "session/channels.h"

namespace sornet {

/// Binds the first free port from udp_recv_port on, leaves it in udp_recv_port and starts udp_recv.
/// Returns 0, or an APR status with the channel left closed. On tcp_recv, while the channel is
/// closed and its last stop is over.
int udp_init(KOVRA_L2::KOVRAL2Spi* spi);

/// Delivers a datagram that is exactly one quote record, and ignores any other.
void on_recv_quote(const RecvThreadParam* param, const char* data, const int* len);

}  // namespace sornet
