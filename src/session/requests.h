// Sending on the session, and keeping what a reconnection has to send again.
#pragma once

#include <string_view>

#include "KOVRAL2Api.h"
#include "protocol/request_lines.h"

namespace sornet {

/// Sends the whole line, unmixed with other threads' lines. Returns 0 or an APR status, never 1.
int send_line(std::string_view line);

/// Logs that one of the library's own requests has failed, and ends the session as lost. The host
/// never sees that `result`, so only a reconnection can make up for the request.
void end_session_for(const char* request, int result);

/// Tells the server the local port of the UDP channel.
int RegisterUdpPort(int port);

// Each of these sends its line, changes the kept values whatever the send returned, and returns
// the send's result. The arguments have passed is_sendable.
int send_login(const KOVRA_L2::KOVRAUserLoginField& login);
int send_subscribe(ContractList contracts);
int send_unsubscribe(ContractList contracts);
int send_subscribe_all();
int send_unsubscribe_all();

void forget_subscriptions();

}  // namespace sornet
