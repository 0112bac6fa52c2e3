#include "session/quotes.h"

#include <atomic>
#include <cstdint>

#include "support/log.h"

namespace sornet {

using namespace KOVRA_L2;

namespace {

std::atomic<std::uint32_t> g_i_tcp_best_count{0};
std::atomic<std::uint32_t> g_i_udp_best_count{0};

void print_every_hundredth(const KOVRABestQuotaField& quote, Transport transport) {
    auto& counter = transport == Transport::datagram ? g_i_udp_best_count : g_i_tcp_best_count;
    // Each counter has one writer, so a quote needn't pay for a locked increment.
    const std::uint32_t count = counter.load(std::memory_order_relaxed) + 1;
    counter.store(count, std::memory_order_relaxed);
    if (count % 100 != 0) return;

    PLAIN_LOG(Log::quotes, "<Best and deep quote>");
    PLAIN_LOG(Log::quotes, "contract            : ", quote.contract);
    PLAIN_LOG(Log::quotes, "last price          : ", quote.lastPrice);
    PLAIN_LOG(Log::quotes, "\r\n");
}

Outcome deliver_best_quote(KOVRAL2Spi* spi, const char* record, Transport transport) {
    KOVRABestQuotaField quote;
    const Outcome outcome = convert_best_quote(record, quote);
    if (outcome == Outcome::delivered) {
        print_every_hundredth(quote, transport);
        spi->OnBestQuota(&quote);
    }
    return outcome;
}

Outcome deliver_arbi_best_quote(KOVRAL2Spi* spi, const char* record) {
    KOVRABestQuotaField quote;
    const Outcome outcome = convert_arbi_best_quote(record, quote);
    if (outcome == Outcome::delivered) spi->OnArbiBestQuota(&quote);
    return outcome;
}

template <class Quote>
Outcome deliver(KOVRAL2Spi* spi, const char* record, void (KOVRAL2Spi::*callback)(Quote*)) {
    Quote quote;
    convert_quote(record, quote);
    (spi->*callback)(&quote);
    return Outcome::delivered;
}

}  // namespace

Outcome decode_quote_record(KOVRAL2Spi* spi, const char* record, Transport transport) {
    switch (record[0]) {
        case BestQuota: return deliver_best_quote(spi, record, transport);
        case ArbiBestQuota: return deliver_arbi_best_quote(spi, record);
        case BestPriceOrderQtyQuota:
            return deliver(spi, record, &KOVRAL2Spi::OnBestPriceOrderQtyQuota);
        case RealTimePri: return deliver(spi, record, &KOVRAL2Spi::OnRealTimePrice);
        case OrderStatist: return deliver(spi, record, &KOVRAL2Spi::OnOrderStatistic);
        default: return deliver(spi, record, &KOVRAL2Spi::OnMarchPriceQty);
    }
}

}  // namespace sornet
