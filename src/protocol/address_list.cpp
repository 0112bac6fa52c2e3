#include "protocol/address_list.h"

#include <algorithm>

#include "protocol/text.h"

namespace sornet {

std::vector<ServerAddress> parse_address_list(std::string_view list) {
    std::vector<ServerAddress> addresses;
    while (!list.empty()) {
        std::string_view item = take_until(list, ';');
        take_until(item, ':');
        if (item.size() < 2) continue;
        item.remove_prefix(2);  // normally "//", but any two characters pass
        const std::string_view host = take_until(item, ':');
        const int port = leading_number(item).value_or(0);
        if (port < 1 || port > 65535) continue;
        addresses.push_back({std::string(host), static_cast<std::uint16_t>(port)});
    }
    return addresses;
}

std::optional<Ipv4Address> parse_dotted_address(std::string_view host) {
    if (std::count(host.begin(), host.end(), '.') != 3) return std::nullopt;
    Ipv4Address address{};
    for (std::uint8_t& byte : address) {
        const std::string_view text = take_until(host, '.');
        const int value = leading_number(text).value_or(-1);
        // Only the plain spelling: to some resolvers "010" is 8, to others 10.
        if (value < 0 || value > 255 || text != std::to_string(value)) return std::nullopt;
        byte = static_cast<std::uint8_t>(value);
    }
    return address;
}

}  // namespace sornet
