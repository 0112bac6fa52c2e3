#include "protocol/text.h"

#include <algorithm>

namespace sornet {

std::optional<int> leading_number(std::string_view text) {
    constexpr int kHuge = 100'000'000;

    text.remove_prefix(std::min(text.find_first_not_of(" \t\n\v\f\r"), text.size()));
    const bool negative = !text.empty() && text.front() == '-';
    if (negative || (!text.empty() && text.front() == '+')) text.remove_prefix(1);

    const std::string_view digits = text.substr(0, text.find_first_not_of("0123456789"));
    if (digits.empty()) return std::nullopt;
    int value = 0;
    for (const char digit : digits) value = std::min(value * 10 + (digit - '0'), kHuge);
    return negative ? -value : value;
}

std::string_view take_until(std::string_view& text, char separator) {
    const std::string_view front = text.substr(0, text.find(separator));
    text.remove_prefix(std::min(front.size() + 1, text.size()));
    return front;
}

}  // namespace sornet
