// A reconnection does what a host would do, through the public operations of an object of its own.
#include "session/reconnection.h"

#include <apr_time.h>

#include <algorithm>

#include "session/channels.h"
#include "session/connection.h"
#include "session/loss.h"
#include "session/requests.h"
#include "session/state.h"
#include "support/log.h"
#include "support/status.h"
#include "support/thread.h"

namespace sornet {

using namespace KOVRA_L2;

namespace {

constexpr apr_interval_time_t kPollUs = 50'000;
constexpr apr_interval_time_t kPauseUs = 1'000'000;
constexpr unsigned long kLoginWaitUs = 5'000'000;
constexpr std::size_t kContractsPerRequest = 200;

Thread g_thread_reconnect;
KOVRAL2Api* g_api = nullptr;

template <class Value>
Value copy_of(const Value& kept) {
    const std::lock_guard lock(g_mutex_state);
    return kept;
}

int attempt_to_connect() {
    if (g_api == nullptr) g_api = KOVRAL2Api::CreateKOVRAMdApi();
    if (g_api == nullptr) return APR_ENOMEM;
    return g_api->Connect(copy_of(g_str_address).data(), g_spi, g_i_quote_mode);
}

int log_in_again() {
    const std::lock_guard request(g_mutex_request);
    KOVRAUserLoginField login = copy_of(g_login_field);
    return g_api->ReqUserLogin(&login);
}

int restore_subscriptions() {
    const std::lock_guard request(g_mutex_request);
    if (g_b_sub_all) return g_api->SubscribeAll();

    std::vector<std::string> contracts = copy_of(g_vec_contracts);
    std::size_t next = 0;
    int result = 0;
    do {  // an empty list is one request too
        char* table[kContractsPerRequest] = {};
        const std::size_t count = std::min(contracts.size() - next, kContractsPerRequest);
        for (std::size_t n = 0; n < count; ++n) table[n] = contracts[next++].data();
        result = g_api->SubscribeMarketData(table, static_cast<int>(count));
    } while (next < contracts.size() && result == 0);
    return result;
}

void log_in_and_restore() {
    if (const int result = log_in_again()) {
        end_session_for("re-login", result);
        return;
    }
    DIAG_INFO(" reconnect await");
    g_latch.load()->await(kLoginWaitUs);
    DIAG_INFO(g_b_login ? " reconnect login successful" : " reconnect login failed");

    const int result = without_exceptions(restore_subscriptions);
    if (result != 0 && result != kRefused) end_session_for("restore", result);
}

void reconnect_once() {
    joinTCP();
    joinUDP();
    close_session();
    release_reconnection_object();

    while (without_exceptions(attempt_to_connect) != 0) {
        apr_sleep(kPauseUs);
        if (g_b_exit) return;
        DIAG_INFO(" reconnecting");
    }
    DIAG_INFO(" reconnect successfully");

    log_in_and_restore();
    finish_reconnection();
    apr_sleep(kPauseUs);
}

void* APR_THREAD_FUNC reconnect(apr_thread_t* self, void* /*data*/) {
    t_role = ThreadRole::reconnection;
    DIAG_INFO(" enter reconnect", self);
    while (!g_b_exit) {
        if (g_b_reconnect) reconnect_once();
        apr_sleep(kPollUs);
    }
    DIAG_INFO(" before apr_thread_exit reconnect");
    end_thread(self);
}

}  // namespace

apr_status_t startReconnect() {
    return g_thread_reconnect.start(reconnect, nullptr);
}

int joinReconnect() {
    DIAG_INFO(" enter joinReconnect");
    if (g_thread_reconnect.joinable()) {
        DIAG_INFO(" before joinReconnect apr_thread_join");
        g_thread_reconnect.join();
        DIAG_INFO(" after joinReconnect apr_thread_join");
    }
    DIAG_INFO(" leave joinReconnect");
    return APR_SUCCESS;
}

void release_reconnection_object() {
    delete g_api;
    g_api = nullptr;
}

}  // namespace sornet
