// What differs between Windows and other systems.
#pragma once

#include <apr_network_io.h>

namespace sornet {

extern const char* const kLoggingFile;

/// The status of a send that has waited in vain. Hosts know it by its number.
extern const apr_status_t kSendTimeOut;

/// apr_socket_send, except that a dead peer raises no signal in the host.
apr_status_t send_without_signal(apr_socket_t* sock, const char* data, apr_size_t* length);

/// A receive failed only because its datagram was too long. Just Windows reports that; others cut
/// the datagram and call it a success.
bool is_oversized_datagram(apr_status_t status);

/// No later receive on the socket can succeed.
bool is_socket_unusable(apr_status_t status);

}  // namespace sornet
