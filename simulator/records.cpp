/*
 * Builds quote records as byte strings: record looks up a type's size and offsets, zero-fills the
 * bytes and writes the type, the contract and a level count, and best_quote starts from that and
 * adds a price with ten levels around it.
 */
#include "simulator/records.h"

#include <cstdint>
#include <map>

namespace simulator {

namespace {

struct Layout {
    std::size_t size;
    std::size_t contract_offset;
    std::size_t level_count_offset;  // 0: no levels
};

const std::map<char, Layout> kLayouts = {
    {'1', {672, 17, 268}}, {'2', {524, 17, 196}}, {'4', {200, 1, 0}}, {'5', {100, 4, 0}},
    {'6', {116, 4, 0}},    {'7', {212, 4, 0}},    {'8', {732, 4, 0}},
};

}  // namespace

void put_text(std::string& record, std::size_t offset, std::string_view text) {
    // Replaces as many bytes as it writes, NUL included, so the record keeps its size as long as
    // the text fits.
    record.replace(offset, text.size() + 1, std::string(text) + '\0');
}

std::string record(char type, std::string_view contract) {
    const Layout& layout = kLayouts.at(type);
    std::string bytes(layout.size, '\0');
    bytes[0] = type;
    put_text(bytes, layout.contract_offset, contract);
    if (layout.level_count_offset != 0) put(bytes, layout.level_count_offset, std::int32_t{1});
    return bytes;
}

std::string best_quote(std::string_view contract, double last_price) {
    std::string bytes = record('1', contract);
    put(bytes, 88, last_price);
    put(bytes, 268, std::int32_t{10});
    for (std::size_t n = 0; n < 10; ++n) {
        const bool leading = n < 5;
        // Levels 0 to 4 step down from the last price and 5 to 9 step up: at 3000, level 0 costs
        // 2999.5 with volume 44, and level 5 costs 3000.5.
        const double distance = 0.5 * static_cast<double>(n % 5 + 1);
        const double price = leading ? last_price - distance : last_price + distance;
        const std::size_t level = 272 + 32 * n;
        put(bytes, level, price);
        put(bytes, level + 8, 1 + static_cast<std::int32_t>(price * 74) % 190);
        put(bytes, level + 16, leading ? '1' : '3');
    }
    return bytes;
}

}  // namespace simulator
