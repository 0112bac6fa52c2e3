#pragma once

#include <apr_thread_proc.h>

namespace sornet {

/// The handle of an APR thread, in a pool that ends with the join. It has no destructor, so that
/// a process that exits without stopping its threads doesn't pull the pool from under them.
/// Callers keep start and join from overlapping.
class Thread {
public:
    /// `function` must end in end_thread. A start that fails leaves nothing to join.
    apr_status_t start(apr_thread_start_t function, void* data);

    bool joinable() const { return handle_ != nullptr; }

    /// Waits for the thread, if there is one.
    void join();

private:
    apr_pool_t* pool_ = nullptr;
    apr_thread_t* handle_ = nullptr;
};

/// Ends the calling thread with status 0. No C++ object of the thread may be alive: whether this
/// unwinds the stack differs by platform.
[[noreturn]] void end_thread(apr_thread_t* self);

}  // namespace sornet
