#include "session/tcp_recv.h"

#include "protocol/text.h"
#include "session/channels.h"
#include "session/loss.h"
#include "session/state.h"
#include "session/stream_decoder.h"
#include "support/log.h"
#include "support/socket_io.h"
#include "support/thread.h"

namespace sornet {

namespace {

constexpr int kUnansweredHeartbeatsToReport = 6;

void report_unanswered_heartbeats(KOVRA_L2::KOVRAL2Spi* spi) {
    const int unanswered = g_i_heart_best_lost;
    if (unanswered < kUnansweredHeartbeatsToReport) return;
    DIAG_INFO(" heartbeat lost ", "g_i_heart_best_lost ==: ", unanswered);
    g_i_heart_best_lost = 0;
    spi->OnHeartBeatLost();
}

apr_status_t receive(apr_socket_t* sock, char* buffer, apr_size_t* length) {
    if (_s != nullptr) return receive_some(sock, buffer, length);
    // A stop doesn't wait for a slow host to work through what the system has buffered.
    *length = 0;
    return APR_ENOSOCKET;
}

void read_session(const RecvThreadParam& param) {
    char buffer[4096];
    apr_status_t status = APR_SUCCESS;
    apr_size_t length = 0;
    for (;;) {
        report_unanswered_heartbeats(param.spi);
        length = sizeof buffer;
        status = receive(param.sock, buffer, &length);
        DIAG_DEBUG(" tcp recv length: ", length, " tcp recv data: ", text_within(buffer, length));
        if (status == APR_TIMEUP) {
            DIAG_DEBUG(" tcp time out ");
            continue;
        }
        if (status != APR_SUCCESS || length == 0) break;

        const int len = static_cast<int>(length);
        if (!on_recv_quote_tcp(&param, buffer, &len)) {
            apr_socket_shutdown(param.sock, APR_SHUTDOWN_READWRITE);
            break;
        }
    }
    DIAG_INFO(" return from tcp recv error", "rv=: ", status, " len=: ", length);
}

void handle_loss() {
    if (g_i_quote_mode == kQuotesByUdp) joinUDP();
    // The flag before the logout, or the host's Connect could slip in between the two.
    if (!flag_loss()) return;
    g_b_login = false;
    clear_stream();
    DIAG_INFO(" begin reconnect");
}

}  // namespace

void* APR_THREAD_FUNC tcp_recv(apr_thread_t* self, void* data) {
    t_role = ThreadRole::receiver;
    DIAG_INFO(" enter tcp_recv th: ", self);
    const auto* param = static_cast<RecvThreadParam*>(data);
    read_session(*param);
    if (!g_b_destroy) handle_loss();
    delete param;
    DIAG_INFO(" before tcp_recv apr_thread_exit");
    end_thread(self);
}

}  // namespace sornet
