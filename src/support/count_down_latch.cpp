#include "support/count_down_latch.h"

#include <new>

namespace sornet {

namespace {

class Lock {
public:
    explicit Lock(apr_thread_mutex_t* mutex) : mutex_(mutex) { apr_thread_mutex_lock(mutex_); }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;
    ~Lock() { apr_thread_mutex_unlock(mutex_); }

private:
    apr_thread_mutex_t* mutex_;
};

}  // namespace

CountDownLatch::CountDownLatch(int initialCount, apr_pool_t* pool) : count(initialCount) {
    if (apr_thread_mutex_create(&mutex, APR_THREAD_MUTEX_UNNESTED, pool) != APR_SUCCESS ||
        apr_thread_cond_create(&cond, pool) != APR_SUCCESS) {
        throw std::bad_alloc();
    }
}

bool CountDownLatch::await(unsigned long timeoutUs) {
    if (count == 0) return true;
    const Lock lock(mutex);
    const auto limit = static_cast<apr_interval_time_t>(timeoutUs);
    while (count > 0) {
        if (apr_thread_cond_timedwait(cond, mutex, limit) == APR_TIMEUP) break;
    }
    return count == 0;
}

void CountDownLatch::await() {
    if (count == 0) return;
    const Lock lock(mutex);
    while (count > 0) apr_thread_cond_wait(cond, mutex);
}

void CountDownLatch::countDown() {
    if (count == 0) return;
    const Lock lock(mutex);
    if (count > 0 && --count == 0) apr_thread_cond_broadcast(cond);
}

int CountDownLatch::getCount() const {
    return count;
}

CountDownLatch::~CountDownLatch() {
    {
        const Lock lock(mutex);
        apr_thread_cond_broadcast(cond);
    }
    apr_thread_mutex_destroy(mutex);
    apr_thread_cond_destroy(cond);
}

}  // namespace sornet
