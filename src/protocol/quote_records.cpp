// The numbers in this file are the wire layouts: byte offsets, and for a text also its width.
#include "protocol/quote_records.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

#include "protocol/text.h"

namespace sornet {

using namespace KOVRA_L2;

namespace {

static_assert(std::numeric_limits<float>::is_iec559 && std::numeric_limits<double>::is_iec559,
              "a double beyond the range of float must convert to infinity");

constexpr double PRICE_SANITY_LIMIT = 1e8;
constexpr int kMaxWireLevels = 10;
constexpr int kLevelsPerSide = 5;

/// The wire is little-endian like x86, but its doubles are misaligned: hence no casts.
template <class Value>
Value value_at(const char* wire, std::size_t offset) {
    Value value;
    std::memcpy(&value, wire + offset, sizeof value);
    return value;
}

std::int32_t int_at(const char* wire, std::size_t offset) {
    return value_at<std::int32_t>(wire, offset);
}

float float_at(const char* wire, std::size_t offset) {
    return static_cast<float>(value_at<double>(wire, offset));
}

std::string_view text_at(const char* wire, std::size_t offset, std::size_t width) {
    return text_within(wire + offset, width);
}

template <class Quote>
void begin_quote(Quote& quote, char type, std::string_view contract) {
    std::memset(&quote, 0, sizeof quote);
    quote.quoteType = type;
    quote.recordLength = sizeof quote;
    copy_text(quote.contract, contract);
}

/// The array of up to ten wire depth levels, behind its count.
class WireLevels {
public:
    WireLevels(const char* wire, std::size_t count_offset)
        : count_(int_at(wire, count_offset)), first_(wire + count_offset + 4) {}

    bool has_valid_count() const { return count_ >= 0 && count_ <= kMaxWireLevels; }
    bool empty() const { return count_ == 0; }

    void copy_to(KOVRABestQuotaField& quote) const {
        int split = 0;
        while (split < count_ && sideFlag(split) != '3') ++split;
        copy_side(quote.leadingLevels, 0, split);
        copy_side(quote.side3Levels, split, count_);
    }

private:
    const char* level(int index) const { return first_ + std::ptrdiff_t{32} * index; }
    char sideFlag(int index) const { return level(index)[16]; }

    void copy_side(KOVRADepthLevel (&side)[kLevelsPerSide], int begin, int end) const {
        for (int n = 0; n < std::min(end - begin, kLevelsPerSide); ++n) {
            side[n] = {float_at(level(begin + n), 0), int_at(level(begin + n), 8)};
        }
    }

    int count_;
    const char* first_;
};

bool is_bad_last_price(double price) {
    return price > PRICE_SANITY_LIMIT && price != std::numeric_limits<double>::max();
}

void copy_closing_floats(const char* wire, float (&floats)[5]) {
    if (wire[605] == '\0') {
        std::memset(floats, 0xFF, sizeof floats);
        return;
    }
    for (std::size_t n = 0; n < 5; ++n) floats[n] = float_at(wire, 628 + 8 * n);
}

template <class Quote>
void convert_block_quote(const char* wire, Quote& quote) {
    begin_quote(quote, wire[0], text_at(wire, 4, 84));
    std::memcpy(quote.bytes88, wire + 88, sizeof quote.bytes88);
}

}  // namespace

Outcome convert_best_quote(const char* wire, KOVRABestQuotaField& quote) {
    const WireLevels levels(wire, 268);
    const auto last_price = value_at<double>(wire, 88);
    if (!levels.has_valid_count()) return Outcome::bad_level_count;
    if (is_bad_last_price(last_price)) return Outcome::bad_last_price;
    if (levels.empty()) return Outcome::no_levels;

    begin_quote(quote, BestQuota, text_at(wire, 17, 71));
    quote.float100 = float_at(wire, 180);
    quote.float104 = float_at(wire, 140);
    quote.float108 = float_at(wire, 228);
    quote.float112 = float_at(wire, 188);
    quote.float116 = float_at(wire, 260);
    quote.float120 = float_at(wire, 252);
    quote.int124 = int_at(wire, 128);
    quote.int128 = int_at(wire, 132);
    quote.lastPrice = static_cast<float>(last_price);
    quote.int136 = int_at(wire, 116);
    quote.int140 = int_at(wire, 120);
    quote.int144 = int_at(wire, 124);
    quote.float148 = float_at(wire, 164);
    quote.float152 = float_at(wire, 172);
    quote.float156 = float_at(wire, 96);
    quote.float160 = float_at(wire, 104);
    levels.copy_to(quote);
    copy_text(quote.text252, text_at(wire, 236, 16));
    quote.int268 = int_at(wire, 112);
    quote.int272 = int_at(wire, 136);
    quote.float276 = float_at(wire, 148);
    quote.float280 = float_at(wire, 156);
    quote.int284 = int_at(wire, 208);
    quote.int288 = int_at(wire, 224);
    copy_closing_floats(wire, quote.floats292);
    return Outcome::delivered;
}

Outcome convert_arbi_best_quote(const char* wire, KOVRABestQuotaField& quote) {
    const WireLevels levels(wire, 196);
    if (!levels.has_valid_count()) return Outcome::bad_level_count;
    if (levels.empty()) return Outcome::no_levels;

    begin_quote(quote, ArbiBestQuota, text_at(wire, 17, 71));
    quote.lastPrice = float_at(wire, 104);
    quote.float148 = float_at(wire, 144);
    quote.float152 = float_at(wire, 152);
    quote.float156 = float_at(wire, 120);
    quote.float160 = float_at(wire, 112);
    levels.copy_to(quote);
    copy_text(quote.text252, text_at(wire, 184, 12));
    quote.float276 = float_at(wire, 128);
    quote.float280 = float_at(wire, 136);
    return Outcome::delivered;
}

void convert_quote(const char* wire, KOVRABestPriceOrderQtyQuotaField& quote) {
    begin_quote(quote, BestPriceOrderQtyQuota, text_at(wire, 1, 83));
    std::memcpy(quote.bytes88, wire + 84, sizeof quote.bytes88);
    copy_text(quote.text184, text_at(wire, 180, 20));
}

void convert_quote(const char* wire, KOVRARealTimePriceField& quote) {
    convert_block_quote(wire, quote);
}

void convert_quote(const char* wire, KOVRAOrderStatisticField& quote) {
    convert_block_quote(wire, quote);
}

void convert_quote(const char* wire, KOVRAMarchPriceQtyField& quote) {
    convert_block_quote(wire, quote);
}

}  // namespace sornet
