// Records as the server writes them.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace simulator {

/// Overwrites the bytes at `offset` with those of a number or a character.
template <class Value>
void put(std::string& record, std::size_t offset, Value value) {
    char bytes[sizeof value];
    std::memcpy(bytes, &value, sizeof value);
    record.replace(offset, sizeof value, bytes, sizeof value);
}

/// Overwrites the bytes at `offset` with a text and its NUL.
void put_text(std::string& record, std::size_t offset, std::string_view text);

/// A valid record of the type '1', '2' or '4' to '8' that holds little but its contract.
std::string record(char type, std::string_view contract);

/// A record of type '1' with five levels on either side of `last_price`.
std::string best_quote(std::string_view contract, double last_price);

inline constexpr std::string_view kHeartbeatAnswer = "a-----";

}  // namespace simulator
