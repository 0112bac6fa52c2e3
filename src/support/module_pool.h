// Each KOVRAL2Api object brings one APR initialisation and one pool; the newest is the module pool.
// A pool is not thread-safe and frees nothing before its end, so the module pool serves only as the
// parent of the small pools that each socket, thread and latch has to itself.
#pragma once

#include <apr_pools.h>

#include <memory>

namespace sornet {

struct PoolDestroyer {
    void operator()(apr_pool_t* pool) const { apr_pool_destroy(pool); }
};
using Pool = std::unique_ptr<apr_pool_t, PoolDestroyer>;

/// Initialises APR and makes a new module pool. Throws std::bad_alloc if it can't.
void open_module_pool(const void* owner);

/// Undoes that, and makes the newest remaining pool the module pool. Whatever was made from the
/// pool must be gone by now. An owner without a pool, such as a copied object, changes nothing.
void close_module_pool(const void* owner);

/// A new child of the module pool; null when there is no memory for one.
Pool make_pool();

}  // namespace sornet
