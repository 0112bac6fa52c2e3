// Sending and receiving with a time-out, on non-blocking sockets. The system's own time-outs won't
// do: Windows doesn't tell how much a send had put out before one, and leaves the socket in an
// undefined state.
#pragma once

#include <apr_network_io.h>

namespace sornet {

/// Readies a socket for the calls below. Only once it is connected, or the connect wouldn't wait.
apr_status_t make_non_blocking(apr_socket_t* sock);

// Like APR's calls, except that each gives up after 0.5 s without a byte: a send with kSendTimeOut,
// a receive with APR_TIMEUP, since Windows' own time-out status then means a dead connection.
// `*length` becomes the exact count of the bytes moved, which is 0 after a failure.

apr_status_t send_some(apr_socket_t* sock, const char* data, apr_size_t* length);
apr_status_t receive_some(apr_socket_t* sock, char* buffer, apr_size_t* length);
apr_status_t receive_datagram(apr_sockaddr_t* from, apr_socket_t* sock, char* buffer,
                              apr_size_t* length);

}  // namespace sornet
