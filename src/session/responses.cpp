#include "session/responses.h"

#include "protocol/response.h"
#include "session/requests.h"
#include "session/state.h"
#include "session/udp_channel.h"
#include "support/log.h"

namespace sornet {

using namespace KOVRA_L2;

namespace {

void register_quote_channel(KOVRAL2Spi* spi) {
    const unsigned int mode = g_i_quote_mode;
    int result = 0;
    if (mode == kQuotesByUdp) {
        // In this order: _s_udp is also null while a destruction still waits for udp_recv.
        if (_s_udp != nullptr || g_b_destroy) return;
        if (udp_init(spi) == APR_SUCCESS) result = RegisterUdpPort(udp_recv_port);
    } else if (mode == kQuotesByTcp) {
        DIAG_INFO(" prepare for tcp recving quote");
        result = send_line(kTcpChannelLine);
        DIAG_INFO("4011|tcp|00000");
    }
    if (result != 0) end_session_for("quote channel registration", result);
}

void on_login_answer(KOVRAL2Spi* spi, KOVRAResultField& result) {
    DIAG_INFO(" nType ACCOUNT_LOGIN");
    if (result.errorCode == 0) {
        g_b_login = true;
        register_quote_channel(spi);
    }
    // Only now may a waiting reconnection subscribe: logged in, and behind the registration.
    g_latch.load()->countDown();
    spi->OnRspUserLogin(&result);
}

}  // namespace

void on_recv_response(KOVRAL2Spi* spi, const char* line, std::size_t lineLength) {
    auto [type, for_everything, result] = parse_response({line, lineLength});
    switch (type) {
        case ACCOUNT_LOGIN: on_login_answer(spi, result); break;
        case ACCOUNT_LOGOUT:
            DIAG_INFO(" logout");
            if (result.errorCode == 0) g_b_login = false;
            spi->OnRspUserLogout(&result);
            break;
        case ACCOUNT_PASSWD_CHANGE:
            DIAG_INFO(" nType ACCOUNT_PASSWD_CHANGE");
            spi->OnRspChangePassword(&result);
            break;
        case SUBSCRIBE_MARKET_DATA:
            if (for_everything) {
                DIAG_INFO(" OnRspSubscribeAll");
                spi->OnRspSubscribeAll(&result);
            } else {
                DIAG_INFO(" OnRspSubscribeMarketData");
                spi->OnRspSubscribeMarketData(&result);
            }
            break;
        case UNSUBSCRIBE_MARKET_DATA:
            if (for_everything) {
                DIAG_INFO(" OnRspUnSubscribeAll");
                spi->OnRspUnSubscribeAll(&result);
            } else {
                DIAG_INFO(" OnRspUnSubscribeMarketData");
                spi->OnRspUnSubscribeMarketData(&result);
            }
            break;
        default: break;
    }
}

}  // namespace sornet
