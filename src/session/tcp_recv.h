#pragma once

#include <apr_thread_proc.h>

namespace sornet {

/// The thread that reads the session until it is lost or stopped. `data` is its RecvThreadParam.
void* APR_THREAD_FUNC tcp_recv(apr_thread_t* self, void* data);

}  // namespace sornet
