// Opening and closing one session: its socket, tcp_recv and its login latch.
#pragma once

#include <apr_errno.h>

#include "KOVRAL2Api.h"

namespace sornet {

/// Keeps the three arguments, connects to the first server of the list that answers and starts
/// tcp_recv. Returns 0, kNoServer or an APR status. No session may be open.
int open_session(const char* serverAddress, KOVRA_L2::KOVRAL2Spi* spi, unsigned int quoteMode);

/// Stops the channels that are still open, logs the user out and frees the rest of the session.
/// Never beside an open_session or a wait on the latch.
void close_session();

/// Prints why a thread didn't start, and returns Connect's result for it.
int report_thread_failure(apr_status_t status);

}  // namespace sornet
