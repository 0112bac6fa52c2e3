#pragma once

#include <apr_thread_proc.h>

namespace sornet {

/// The handle of an APR thread, in a pool that ends with the join. It has no destructor, so that
/// a process that exits without stopping its threads doesn't pull the pool from under them.
/// Callers keep start and join from overlapping.
class Thread {
public:
    /// `function` must end in apr_thread_exit, with no C++ object alive: whether that unwinds the
    /// stack differs by platform. A start that fails leaves nothing to join.
    apr_status_t start(apr_thread_start_t function, void* data);

    bool joinable() const { return handle_ != nullptr; }

    /// Waits for the thread, if there is one.
    void join();

private:
    apr_pool_t* pool_ = nullptr;
    apr_thread_t* handle_ = nullptr;
};

}  // namespace sornet
