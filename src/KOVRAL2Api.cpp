// The exported operations: what each refuses, and what it writes to the log.
#include "KOVRAL2Api.h"

#include <apr_time.h>

#include "protocol/response.h"
#include "session/lifecycle.h"
#include "session/requests.h"
#include "session/state.h"
#include "support/log.h"
#include "support/module_pool.h"
#include "support/status.h"

namespace KOVRA_L2 {

using namespace sornet;

namespace {

constexpr apr_interval_time_t kPauseBeforeLogoutUs = 100'000;
constexpr std::string_view kLogInFirst = "please log in first";

int refuse(void (KOVRAL2Spi::*callback)(KOVRAResultField*), std::string_view text) {
    KOVRAResultField result = failure_result(text);
    if (KOVRAL2Spi* spi = g_spi) (spi->*callback)(&result);
    return kRefused;
}

bool has_empty_text(const KOVRAPasswdChangeField& change) {
    return change.oldPassword[0] == '\0' || change.newPassword[0] == '\0' ||
           change.account[0] == '\0';
}

int request_for_list(int (*send)(ContractList), ContractList contracts) {
    if (!g_b_login) return kRefused;
    if (!is_sendable(contracts)) return APR_EINVAL;
    return without_exceptions([&] { return send(contracts); });
}

}  // namespace

KOVRAL2Api* KOVRAL2Api::CreateKOVRAMdApi() {
    DIAG_INFO("\n\n enter KOVRAL2Api::CreateKOVRAMdApi");
    configure_logging();
    try {
        return new KOVRAL2Api;
    } catch (const std::exception&) {
        return nullptr;
    }
}

int KOVRAL2Api::DestoryKOVRAMdApi(KOVRAL2Api*& api) {
    DIAG_INFO(" enter KOVRAL2Api::DestroyKOVRAMdApi");
    if (const int refusal = stop_library()) return refusal;
    delete api;
    api = nullptr;
    DIAG_INFO(" leave KOVRAL2Api::DestroyKOVRAMdApi\n\n");
    return 0;
}

KOVRAL2Api::KOVRAL2Api() {
    DIAG_INFO(" enter KOVRAL2Api::KOVRAL2Api");
    open_module_pool(this);
    DIAG_INFO(" leave KOVRAL2Api::KOVRAL2Api");
}

KOVRAL2Api::~KOVRAL2Api() {
    DIAG_INFO(" enter KOVRAL2Api::~KOVRAL2Api");
    close_module_pool(this);
    DIAG_INFO(" leave KOVRAL2Api::~KOVRAL2Api");
}

// Defined here so that every compiler exports them.
KOVRAL2Api::KOVRAL2Api(const KOVRAL2Api& /*other*/) = default;
KOVRAL2Api& KOVRAL2Api::operator=(const KOVRAL2Api& /*other*/) = default;

int KOVRAL2Api::Connect(char* serverAddress, KOVRAL2Spi* spi, unsigned int quoteMode) {
    DIAG_INFO("enter KOVRA_L2::KOVRAL2Api::Connect ");
    return without_exceptions([&] { return start_library(serverAddress, spi, quoteMode); });
}

int KOVRAL2Api::ReqUserLogin(KOVRAUserLoginField* login) {
    DIAG_INFO("enter KOVRA_L2::KOVRAL2Api::ReqUserLogin ");
    const int result =
        is_sendable(login) ? without_exceptions([&] { return send_login(*login); }) : APR_EINVAL;
    DIAG_INFO("leave KOVRA_L2::KOVRAL2Api::ReqUserLogin ");
    return result;
}

int KOVRAL2Api::ReqChangePassword(KOVRAPasswdChangeField* change) {
    DIAG_INFO(" enter KOVRAL2Api::ReqChangePassword");
    if (!g_b_login) return refuse(&KOVRAL2Spi::OnRspChangePassword, kLogInFirst);
    if (change == nullptr) return APR_EINVAL;
    if (has_empty_text(*change)) {
        return refuse(&KOVRAL2Spi::OnRspChangePassword,
                      "please input the account new password old password");
    }
    if (!is_sendable(change)) return APR_EINVAL;
    return without_exceptions([&] { return send_line(password_change_line(*change)); });
}

int KOVRAL2Api::ReqUserLogout(KOVRAUserLogoutField* logout) {
    DIAG_INFO(" enter KOVRAL2Api::ReqUserLogout");
    if (!g_b_login) return refuse(&KOVRAL2Spi::OnRspUserLogout, kLogInFirst);
    if (!is_sendable(logout)) return APR_EINVAL;

    UnSubscribeAll();
    apr_sleep(kPauseBeforeLogoutUs);
    forget_subscriptions();
    DIAG_INFO(" test time start");
    const int result = without_exceptions([&] { return send_line(logout_line(*logout)); });
    DIAG_INFO(" leave KOVRAL2Api::ReqUserLogout");
    return result;
}

int KOVRAL2Api::SubscribeMarketData(char* contracts[], int contractCount) {
    DIAG_INFO("enter KOVRA_L2::KOVRAL2Api::SubscribeMarketData ");
    const int result = request_for_list(send_subscribe, {contracts, contractCount});
    DIAG_INFO("leave KOVRA_L2::KOVRAL2Api::SubscribeMarketData ");
    return result;
}

int KOVRAL2Api::UnSubscribeMarketData(char* contracts[], int contractCount) {
    DIAG_INFO("enter KOVRA_L2::KOVRAL2Api::UnSubscribeMarketData ");
    const int result = request_for_list(send_unsubscribe, {contracts, contractCount});
    DIAG_INFO("leave KOVRA_L2::KOVRAL2Api::UnSubscribeMarketData ");
    return result;
}

int KOVRAL2Api::SubscribeAll() {
    DIAG_INFO("enter KOVRAL2Api::SubscribeAll");
    if (g_b_login) return without_exceptions(send_subscribe_all);
    DIAG_INFO("leave KOVRAL2Api::SubscribeAll");
    return kRefused;
}

int KOVRAL2Api::UnSubscribeAll() {
    DIAG_INFO("enter KOVRAL2Api::UnSubscribeAll");
    const int result = g_b_login ? without_exceptions(send_unsubscribe_all) : kRefused;
    DIAG_INFO("leave KOVRAL2Api::UnSubscribeAll");
    return result;
}

}  // namespace KOVRA_L2
