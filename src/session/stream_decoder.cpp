#include "session/stream_decoder.h"

#include <cstring>

#include "protocol/framing.h"
#include "session/quotes.h"
#include "session/responses.h"
#include "session/state.h"
#include "support/log.h"

namespace sornet {

using KOVRA_L2::KOVRAL2Spi;

namespace {

// Begins with the carry-over. Its last byte is kept free for the zero behind a read, because the
// log shows the byte behind a record.
char g_tcp_buf[204'800];
int g_i_tcp_buf_len = 0;
constexpr std::size_t kCapacity = sizeof g_tcp_buf - 1;

void log_recognised(const char* p, std::size_t left) {
    switch (*p) {
        case BestQuota:
            DIAG_DEBUG(" quote recved: BestQuota");
            DIAG_DEBUG("*p =: ", *p, " left=: ", left);
            break;
        case ArbiBestQuota: DIAG_DEBUG(" quote recved: ArbiBestQuota"); break;
        case BestPriceOrderQtyQuota: DIAG_DEBUG(" quote recved: BestPriceOrderQtyQuota"); break;
        case RealTimePri: DIAG_DEBUG(" quote recved: RealTimePri"); break;
        case OrderStatist: DIAG_DEBUG(" quote recved: OrderStatist"); break;
        default: DIAG_DEBUG(" quote recved: MarchPriceQ"); break;
    }
}

void log_outcome(const char* p, std::size_t left, Outcome outcome) {
    const char behind = p[wire_size(*p)];
    const std::size_t left_behind = left - wire_size(*p);
    if (outcome == Outcome::bad_level_count) DIAG_DEBUG(" not valid data");

    if (*p == BestQuota && outcome != Outcome::bad_last_price) {
        const int way_out = outcome == Outcome::bad_level_count ? 1
                            : outcome == Outcome::delivered     ? 2
                                                                : 3;
        PLAIN_LOG(Log::debug, "\t\t\t ", way_out, " after best *p = ", behind,
                  " left=: ", left_behind);
    } else if (*p == ArbiBestQuota && outcome == Outcome::no_levels) {
        DIAG_DEBUG(" arbi count = 0");
    } else if (*p == BestPriceOrderQtyQuota) {
        PLAIN_LOG(Log::debug, "\t\t\tafter ten *p = ", behind, " left=: ", left_behind);
    }
}

/// Handles the whole item at `p`. False for a record that is skipped or dropped as invalid.
bool handle_item(KOVRAL2Spi* spi, const Item& item, const char* p, std::size_t left, bool debug) {
    if (item.kind == ItemKind::response) {
        on_recv_response(spi, item.line.data(), item.line.size());
        return true;
    }
    if (*p == HeartBeat) {
        DIAG_INFO(" quote recved: HeartBeat");
        g_i_heart_best_lost = 0;
        return true;
    }
    if (*p == LstOptPara) {
        DIAG_DEBUG_IF(debug, " quote recved: LstOptPara");
        DIAG_DEBUG_IF(debug, "*p =: ", p[item.size], " left=: ", left - item.size);
        return false;
    }
    if (debug) log_recognised(p, left);
    const Outcome outcome = decode_quote_record(spi, p, Transport::session_stream);
    if (debug) log_outcome(p, left, outcome);
    return outcome == Outcome::delivered || outcome == Outcome::no_levels;
}

/// Says in the log why not, if more bytes can't complete the item that the buffer begins with.
bool can_complete(ItemKind kind) {
    if (kind == ItemKind::unknown_first_byte) {
        DIAG_INFO(" framing lost: no item begins with byte ",
                  int{static_cast<unsigned char>(g_tcp_buf[0])});
    } else if (kind == ItemKind::zero_in_line) {
        DIAG_INFO(" framing lost: zero byte inside a line");
    } else if (static_cast<std::size_t>(g_i_tcp_buf_len) == kCapacity) {
        DIAG_INFO(" framing lost: line longer than the buffer");
    } else {
        return true;
    }
    return false;
}

/// Handles the whole items among the buffer's first `filled` bytes and carries the rest over.
bool take_items(KOVRAL2Spi* spi, std::size_t filled, bool debug) {
    g_tcp_buf[filled] = '\0';
    const char* p = g_tcp_buf;
    std::size_t left = filled;
    DIAG_DEBUG_IF(debug, " left when enter =: ", left);

    Item item{};
    for (;;) {
        DIAG_DEBUG_IF(debug, "\t\t\t\tfor loop first line");
        item = frame_item({p, left});
        if (item.size == 0) break;
        const bool regular = handle_item(spi, item, p, left, debug);
        DIAG_DEBUG_IF(debug && regular, "\t\t\t\tfor loop last line");
        p += item.size;
        left -= item.size;
    }
    if (debug && item.kind == ItemKind::incomplete_type_4) {
        PLAIN_LOG(Log::debug, "best ten and left is less than any kind of quote type");
    }
    DIAG_DEBUG_IF(debug, " left when leave =: ", left);

    std::memmove(g_tcp_buf, p, left);
    g_i_tcp_buf_len = static_cast<int>(left);
    return can_complete(item.kind);
}

}  // namespace

bool on_recv_quote_tcp(const RecvThreadParam* param, const char* data, const int* len) {
    const bool debug = is_enabled(Log::debug);
    DIAG_DEBUG_IF(debug, " enter on_recv_quote_tcp ", "RcvLan=: ", *len);

    // More than one round only when a line all but fills the buffer: whether that line fits must
    // not depend on what else came in the same read.
    std::string_view unread(data, static_cast<std::size_t>(*len));
    while (!unread.empty()) {
        const auto carried = static_cast<std::size_t>(g_i_tcp_buf_len);
        const std::size_t appended = unread.copy(g_tcp_buf + carried, kCapacity - carried);
        unread.remove_prefix(appended);
        if (!take_items(param->spi, carried + appended, debug)) return false;
    }
    return true;
}

void clear_stream() {
    g_i_tcp_buf_len = 0;
}

}  // namespace sornet
