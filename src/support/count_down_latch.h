#pragma once

#include <apr_thread_cond.h>
#include <apr_thread_mutex.h>

#include <atomic>

namespace sornet {

/// A count that threads can wait on until it reaches zero.
class CountDownLatch {
public:
    /// The pool must outlive the latch. Throws std::bad_alloc if APR can't supply what it needs.
    CountDownLatch(int initialCount, apr_pool_t* pool);
    CountDownLatch(const CountDownLatch&) = delete;
    CountDownLatch& operator=(const CountDownLatch&) = delete;

    /// True when the count is zero, false when `timeoutUs` microseconds have passed before that.
    virtual bool await(unsigned long timeoutUs);
    virtual void await();
    /// The count never goes below zero.
    virtual void countDown();
    virtual int getCount() const;
    virtual ~CountDownLatch();

private:
    std::atomic<int> count;  // changed under `mutex` only
    apr_thread_mutex_t* mutex = nullptr;
    apr_thread_cond_t* cond = nullptr;
};

}  // namespace sornet
