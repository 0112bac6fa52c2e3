/*
 * Stands between the library and APR so that tests can count, delay or fail calls. Each wrapper
 * consults the global hooks and then, unless a fault is to be returned, passes the call on to the
 * real function. With no hook set, arguments and results go through unchanged. Faults usually
 * replace the real call; a close is made regardless. Calls can come from several threads, so the
 * counters are atomic or belong to one thread, while the hooks themselves are read without a lock.
 */
#include "internal/hooks.h"

#include <apr_general.h>
#include <apr_network_io.h>
#include <apr_poll.h>
#include <apr_thread_cond.h>
#include <apr_thread_proc.h>

namespace {

// An empty std::function would throw when called, so an unset hook counts as success.
apr_status_t fault(const Hooks::Fault& hook) {
    return hook ? hook() : APR_SUCCESS;
}

/// A failed transfer moves no byte.
apr_status_t fault(const Hooks::Fault& hook, apr_size_t* length) {
    const apr_status_t status = fault(hook);
    // APR reports the bytes moved through length, even beside an error. Left as it was, the value
    // would read as a complete transfer.
    if (status != APR_SUCCESS) *length = 0;
    return status;
}

}  // namespace

// Works with the linker's --wrap option: calls of a wrapped function land in __wrap_, and __real_
// names the original. The macro declares the original and leaves the definition open, so the
// braces after each use are the wrapper's body.
#define WRAP(result, call, ...)                   \
    extern "C" result __real_##call(__VA_ARGS__); \
    extern "C" result __wrap_##call(__VA_ARGS__)

WRAP(int, memcmp, const void* left, const void* right, std::size_t size) {
    // Counted per thread, so other threads' comparisons don't disturb a test's figure.
    ++t_comparisons;
    return __real_memcmp(left, right, size);
}

WRAP(apr_status_t, apr_initialize, void) {
    ++hooks.initialisations;
    return __real_apr_initialize();
}

WRAP(void, apr_terminate, void) {
    --hooks.initialisations;
    __real_apr_terminate();
}

// apr_pool_create is a macro for this function, which is why this is the name to wrap.
WRAP(apr_status_t, apr_pool_create_ex, apr_pool_t** pool, apr_pool_t* parent, apr_abortfunc_t abort,
     apr_allocator_t* allocator) {
    ++hooks.pools;
    return __real_apr_pool_create_ex(pool, parent, abort, allocator);
}

WRAP(void, apr_pool_destroy, apr_pool_t* pool) {
    --hooks.pools;
    __real_apr_pool_destroy(pool);
}

WRAP(void, apr_sleep, apr_interval_time_t time) {
    // The hook may block before it returns, which is how a test holds a thread in a chosen pause.
    __real_apr_sleep(hooks.sleep ? hooks.sleep(time) : time);
}

WRAP(apr_status_t, apr_thread_cond_timedwait, apr_thread_cond_t* cond, apr_thread_mutex_t* mutex,
     apr_interval_time_t time) {
    return __real_apr_thread_cond_timedwait(cond, mutex,
                                            hooks.timed_wait ? hooks.timed_wait(time) : time);
}

WRAP(apr_status_t, apr_poll, apr_pollfd_t* watched, apr_int32_t count, apr_int32_t* ready,
     apr_interval_time_t time) {
    return __real_apr_poll(watched, count, ready, hooks.poll ? hooks.poll(time) : time);
}

WRAP(apr_status_t, apr_thread_create, apr_thread_t** thread, apr_threadattr_t* attributes,
     apr_thread_start_t function, void* data, apr_pool_t* pool) {
    // On a fault no thread exists, and *thread is left untouched.
    if (const apr_status_t status = fault(hooks.thread_create)) return status;
    const apr_status_t status = __real_apr_thread_create(thread, attributes, function, data, pool);
    // Runs before the caller gets its result. A hook that blocks here holds the caller while the
    // new thread is already at work.
    if (hooks.thread_started) hooks.thread_started();
    return status;
}

WRAP(apr_status_t, apr_socket_bind, apr_socket_t* sock, apr_sockaddr_t* address) {
    // Gets the port, so that a test can record the search for a free one or refuse some.
    const apr_status_t status = hooks.socket_bind ? hooks.socket_bind(address->port) : APR_SUCCESS;
    return status != APR_SUCCESS ? status : __real_apr_socket_bind(sock, address);
}

WRAP(apr_status_t, apr_socket_close, apr_socket_t* sock) {
    // The hook runs first, so it can observe or hold the moment before the close. The descriptor
    // is then released even if a fault is reported; otherwise a simulated failure would leak a
    // real socket.
    const apr_status_t status = fault(hooks.socket_close);
    const apr_status_t real_status = __real_apr_socket_close(sock);
    return status != APR_SUCCESS ? status : real_status;
}

WRAP(apr_status_t, apr_socket_connect, apr_socket_t* sock, apr_sockaddr_t* address) {
    if (const apr_status_t status = fault(hooks.socket_connect)) return status;
    return __real_apr_socket_connect(sock, address);
}

WRAP(apr_status_t, apr_socket_opt_set, apr_socket_t* sock, apr_int32_t option, apr_int32_t on) {
    if (const apr_status_t status = fault(hooks.socket_opt_set)) return status;
    return __real_apr_socket_opt_set(sock, option, on);
}

WRAP(apr_status_t, apr_socket_recv, apr_socket_t* sock, char* data, apr_size_t* length) {
    if (const apr_status_t status = fault(hooks.socket_recv, length)) return status;
    return __real_apr_socket_recv(sock, data, length);
}

WRAP(apr_status_t, apr_socket_recvfrom, apr_sockaddr_t* from, apr_socket_t* sock, apr_int32_t flags,
     char* data, apr_size_t* length) {
    if (const apr_status_t status = fault(hooks.socket_recvfrom, length)) return status;
    return __real_apr_socket_recvfrom(from, sock, flags, data, length);
}

WRAP(apr_status_t, apr_socket_send, apr_socket_t* sock, const char* data, apr_size_t* length) {
    // Adapts socket_send, which wants the bytes, to the form that fault() takes. The hook sees all
    // that the library offered, before the limit shortens it.
    const auto hook = [&] { return hooks.socket_send ? hooks.socket_send({data, *length}) : 0; };
    if (const apr_status_t status = fault(hook, length)) return status;
    // Imitates a short send. With a limit of 3, the ten bytes of "4016|all\r\n" leave as 3, 3, 3
    // and 1, provided that the caller goes on with the rest.
    if (*length > hooks.send_limit) *length = hooks.send_limit;
    return __real_apr_socket_send(sock, data, length);
}

WRAP(apr_status_t, apr_socket_sendto, apr_socket_t* sock, apr_sockaddr_t* to, apr_int32_t flags,
     const char* data, apr_size_t* length) {
    if (const apr_status_t status = fault(hooks.socket_sendto, length)) return status;
    return __real_apr_socket_sendto(sock, to, flags, data, length);
}

WRAP(apr_status_t, apr_socket_shutdown, apr_socket_t* sock, apr_shutdown_how_e how) {
    // On a fault the real shutdown isn't made, so a thread blocked in a receive isn't woken by it.
    if (const apr_status_t status = fault(hooks.socket_shutdown)) return status;
    return __real_apr_socket_shutdown(sock, how);
}
