#include "support/module_pool.h"

#include <apr_general.h>

#include <algorithm>
#include <mutex>
#include <new>
#include <vector>

namespace sornet {

namespace {

struct OwnedPool {
    const void* owner;
    apr_pool_t* pool;
};

// Guards the two variables below, and APR's count of initialisations, which is a plain int.
std::mutex g_mutex_pools;
std::vector<OwnedPool> g_pools;  // oldest first; kept here because an object has no data members
apr_pool_t* g_pool = nullptr;

}  // namespace

void open_module_pool(const void* owner) {
    const std::lock_guard lock(g_mutex_pools);
    g_pools.reserve(g_pools.size() + 1);
    if (apr_initialize() != APR_SUCCESS) throw std::bad_alloc();
    apr_pool_t* pool = nullptr;
    if (apr_pool_create_ex(&pool, nullptr, nullptr, nullptr) != APR_SUCCESS) {
        apr_terminate();
        throw std::bad_alloc();
    }
    g_pools.push_back({owner, pool});
    g_pool = pool;
}

void close_module_pool(const void* owner) {
    const std::lock_guard lock(g_mutex_pools);
    const auto owned = std::find_if(g_pools.begin(), g_pools.end(),
                                    [&](const OwnedPool& entry) { return entry.owner == owner; });
    if (owned == g_pools.end()) return;
    apr_pool_destroy(owned->pool);
    apr_terminate();
    g_pools.erase(owned);
    g_pool = g_pools.empty() ? nullptr : g_pools.back().pool;
}

Pool make_pool() {
    const std::lock_guard lock(g_mutex_pools);
    apr_pool_t* pool = nullptr;
    if (g_pool == nullptr || apr_pool_create(&pool, g_pool) != APR_SUCCESS) return nullptr;
    return Pool(pool);
}

}  // namespace sornet
