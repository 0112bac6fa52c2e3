// The binary quote records, and their conversion into the public ones.
#pragma once

#include <cstddef>

#include "KOVRAL2Api.h"

namespace sornet {

/// The first byte of a record.
enum RecordType : char {
    BestQuota = '1',
    ArbiBestQuota = '2',
    BestPriceOrderQtyQuota = '4',
    RealTimePri = '5',
    OrderStatist = '6',
    MarchPriceQ = '7',
    LstOptPara = '8',  // never decoded
    HeartBeat = 'a',   // the answer to a heartbeat
};

/// The size of the record that begins with `first_byte`; 0 when no record does.
constexpr std::size_t wire_size(char first_byte) {
    switch (first_byte) {
        case BestQuota: return 672;
        case ArbiBestQuota: return 524;
        case BestPriceOrderQtyQuota: return 200;
        case RealTimePri: return 100;
        case OrderStatist: return 116;
        case MarchPriceQ: return 212;
        case LstOptPara: return 732;
        case HeartBeat: return 6;
        default: return 0;
    }
}

constexpr bool is_quote(char first_byte) {
    return wire_size(first_byte) != 0 && first_byte != LstOptPara && first_byte != HeartBeat;
}

enum class Outcome { delivered, no_levels, bad_level_count, bad_last_price };

// Each conversion reads the wire size of its type at `wire` and writes every byte of `quote`,
// alignment gaps included. Of a best quote that is not to be delivered nothing is written.

Outcome convert_best_quote(const char* wire, KOVRA_L2::KOVRABestQuotaField& quote);
Outcome convert_arbi_best_quote(const char* wire, KOVRA_L2::KOVRABestQuotaField& quote);
void convert_quote(const char* wire, KOVRA_L2::KOVRABestPriceOrderQtyQuotaField& quote);
void convert_quote(const char* wire, KOVRA_L2::KOVRARealTimePriceField& quote);
void convert_quote(const char* wire, KOVRA_L2::KOVRAOrderStatisticField& quote);
void convert_quote(const char* wire, KOVRA_L2::KOVRAMarchPriceQtyField& quote);

}  // namespace sornet
