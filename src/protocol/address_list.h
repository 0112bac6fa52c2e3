#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sornet {

struct ServerAddress {
    std::string host;
    std::uint16_t port;
};

/// The well-formed items of "scheme://host:port;scheme://host:port", in order.
std::vector<ServerAddress> parse_address_list(std::string_view list);

/// In network byte order.
using Ipv4Address = std::array<std::uint8_t, 4>;

/// The address of a host written as four decimal numbers; nothing for a name.
std::optional<Ipv4Address> parse_dotted_address(std::string_view host);

}  // namespace sornet
