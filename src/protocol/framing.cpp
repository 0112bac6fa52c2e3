#include "protocol/framing.h"

#include <algorithm>

#include "protocol/quote_records.h"

namespace sornet {

namespace {

bool begins_response(std::string_view stream) {
    const std::string_view type = stream.substr(0, 4);
    return type == "4016" || type == "4017" || type == "4055" || type == "4058" || type == "4056";
}

Item frame_line(std::string_view stream) {
    const auto ends_text = [](char byte) { return byte == '\r' || byte == '\n' || byte == '\0'; };
    const auto end = static_cast<std::size_t>(
        std::find_if(stream.begin(), stream.end(), ends_text) - stream.begin());
    if (end < stream.size() && stream[end] == '\0') return {ItemKind::zero_in_line};
    if (end + 2 > stream.size()) return {ItemKind::incomplete};

    // A line end is two bytes, whatever the second is, unless that one begins the next item.
    const char behind = stream[end + 1];
    const std::size_t size = wire_size(behind) != 0 ? end + 1 : end + 2;
    return {ItemKind::response, size, stream.substr(0, behind == '\0' ? end + 1 : size)};
}

}  // namespace

Item frame_item(std::string_view stream) {
    if (stream.empty()) return {ItemKind::incomplete};
    const bool type_4 = stream.front() == BestPriceOrderQtyQuota;
    if (type_4 && begins_response(stream)) return frame_line(stream);

    const std::size_t size = wire_size(stream.front());
    if (size == 0) return {ItemKind::unknown_first_byte};
    if (size > stream.size()) return {type_4 ? ItemKind::incomplete_type_4 : ItemKind::incomplete};
    return {ItemKind::record, size};
}

}  // namespace sornet
