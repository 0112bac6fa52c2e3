// Every line that the library sends. Nothing in a line is escaped, so what comes from the host
// must pass is_sendable before a line is made of it.
#pragma once

#include <string>
#include <string_view>

#include "KOVRAL2Api.h"
#include "protocol/message_type.h"

namespace sornet {

inline constexpr std::string_view kHeartbeatLine = "ahbs\r\n";
inline constexpr std::string_view kTcpChannelLine = "4011|tcp|00000\r\n";

/// The host's array of contract texts. A count below 1 is an empty list.
struct ContractList {
    const char* const* entries;
    int count;

    const char* const* begin() const { return entries; }
    const char* const* end() const { return count > 0 ? entries + count : entries; }
};

/// False for a null pointer, an unterminated text, a line end (which would start a second
/// request) and a '|' that would shift the fields behind it.
bool is_sendable(const KOVRA_L2::KOVRAUserLoginField* login);
bool is_sendable(const KOVRA_L2::KOVRAPasswdChangeField* change);
bool is_sendable(const KOVRA_L2::KOVRAUserLogoutField* logout);
bool is_sendable(ContractList contracts);

std::string login_line(const KOVRA_L2::KOVRAUserLoginField& login);
std::string login_line_without_password(const KOVRA_L2::KOVRAUserLoginField& login);
std::string password_change_line(const KOVRA_L2::KOVRAPasswdChangeField& change);
std::string logout_line(const KOVRA_L2::KOVRAUserLogoutField& logout);
std::string contracts_line(MessageType type, ContractList contracts);
std::string everything_line(MessageType type);
std::string udp_channel_line(int port);

}  // namespace sornet
