// What differs between Windows and other systems.
#pragma once

#include <apr_network_io.h>

namespace sornet {

extern const char* const kLoggingFile;

/// Of a UDP receive: none, except on Windows. There a stop wakes the receive with a datagram alone,
/// and mustn't hang if a firewall eats that.
extern const apr_interval_time_t kUdpTimeoutUs;

/// apr_socket_send, except that a dead peer raises no signal in the host.
apr_status_t send_without_signal(apr_socket_t* sock, const char* data, apr_size_t* length);

/// A send or receive gave up after its socket's time-out.
bool is_time_out(apr_status_t status);

/// A receive failed only because its datagram was too long. Just Windows reports that; others cut
/// the datagram and call it a success.
bool is_oversized_datagram(apr_status_t status);

/// No later receive on the socket can succeed.
bool is_socket_unusable(apr_status_t status);

}  // namespace sornet
