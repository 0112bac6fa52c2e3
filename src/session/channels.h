// A channel is a socket and the thread that reads it. The two are started and stopped together.
#pragma once

#include <apr_network_io.h>
#include <apr_thread_proc.h>

#include "KOVRAL2Api.h"
#include "support/module_pool.h"

namespace sornet {

/// The argument of tcp_recv and udp_recv. It is on the heap, and the thread frees it.
struct RecvThreadParam {
    KOVRA_L2::KOVRAL2Spi* spi;
    apr_socket_t* sock;
    apr_sockaddr_t* sa;  ///< TCP: the server. UDP: where each datagram's sender is written.
};

// Publish the socket as _s or _s_udp and start its thread. The channel takes over `pool`, which
// holds the socket and the address; if the thread can't start, the channel is stopped again.
apr_status_t startTCP(apr_thread_start_t function, const RecvThreadParam& param, Pool pool);
apr_status_t startUDP(apr_thread_start_t function, const RecvThreadParam& param, Pool pool);

// Wake the thread, wait for it, and close the socket. Of overlapping stops one does the work and
// the others wait for it. The result is the status of the close; the channel is gone either way.
int joinTCP();
int joinUDP();

/// Both stops, but with no line in the log for a channel that isn't open.
void join_open_channels();

}  // namespace sornet
