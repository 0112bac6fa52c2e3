#include "support/thread.h"

#include <cstdlib>

#include "support/module_pool.h"

namespace sornet {

apr_status_t Thread::start(apr_thread_start_t function, void* data) {
    Pool pool = make_pool();
    if (!pool) return APR_ENOMEM;
    apr_threadattr_t* attributes = nullptr;
    apr_status_t status = apr_threadattr_create(&attributes, pool.get());
    if (status != APR_SUCCESS) return status;

    // APR hands out a handle also when the start fails, and joining that one would crash.
    apr_thread_t* handle = nullptr;
    status = apr_thread_create(&handle, attributes, function, data, pool.get());
    if (status != APR_SUCCESS) return status;
    handle_ = handle;
    pool_ = pool.release();
    return APR_SUCCESS;
}

void Thread::join() {
    if (!joinable()) return;
    apr_status_t exit_status = APR_SUCCESS;
    apr_thread_join(&exit_status, handle_);
    apr_pool_destroy(pool_);
    handle_ = nullptr;
    pool_ = nullptr;
}

void end_thread(apr_thread_t* self) {
    apr_thread_exit(self, APR_SUCCESS);
    std::abort();  // never reached, which APR's declaration doesn't say
}

}  // namespace sornet
