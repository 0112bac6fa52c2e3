#include "protocol/request_lines.h"

#include <algorithm>
#include <initializer_list>

#include "protocol/text.h"

namespace sornet {

using namespace KOVRA_L2;

namespace {

constexpr std::string_view kRequestNumber = "000001";
constexpr std::string_view kEndsLine = "\r\n";
constexpr std::string_view kEndsField = "\r\n|";

bool holds_none_of(std::string_view text, std::string_view forbidden) {
    return std::all_of(forbidden.begin(), forbidden.end(),
                       [&](char byte) { return text.find(byte) == std::string_view::npos; });
}

template <std::size_t Size>
bool is_sendable_field(const char (&field)[Size], std::string_view forbidden) {
    const std::string_view text = text_within(field, Size);
    return text.size() < Size && holds_none_of(text, forbidden);
}

template <class Fields = std::initializer_list<std::string_view>>
std::string line_of(MessageType type, const Fields& fields) {
    std::string line = std::to_string(type) + '|';
    std::string_view separator;
    for (const std::string_view field : fields) {
        line.append(separator).append(field);
        separator = "|";
    }
    line += "\r\n";
    return line;
}

}  // namespace

bool is_sendable(const KOVRAUserLoginField* login) {
    return login != nullptr && is_sendable_field(login->account, kEndsField) &&
           is_sendable_field(login->password, kEndsLine);
}

bool is_sendable(const KOVRAPasswdChangeField* change) {
    return change != nullptr && is_sendable_field(change->account, kEndsField) &&
           is_sendable_field(change->newPassword, kEndsField) &&
           is_sendable_field(change->oldPassword, kEndsLine);
}

bool is_sendable(const KOVRAUserLogoutField* logout) {
    return logout != nullptr && is_sendable_field(logout->account, kEndsField);
}

bool is_sendable(ContractList contracts) {
    if (contracts.entries == nullptr) return contracts.count <= 0;
    return std::all_of(contracts.begin(), contracts.end(), [](const char* contract) {
        return contract != nullptr && holds_none_of(contract, kEndsLine);
    });
}

std::string login_line(const KOVRAUserLoginField& login) {
    return line_of(ACCOUNT_LOGIN, {kRequestNumber, login.account, login.password});
}

std::string login_line_without_password(const KOVRAUserLoginField& login) {
    return line_of(ACCOUNT_LOGIN, {kRequestNumber, login.account});
}

std::string password_change_line(const KOVRAPasswdChangeField& change) {
    return line_of(ACCOUNT_PASSWD_CHANGE,
                   {kRequestNumber, change.account, change.newPassword, change.oldPassword});
}

std::string logout_line(const KOVRAUserLogoutField& logout) {
    return line_of(ACCOUNT_LOGOUT, {kRequestNumber, logout.account});
}

std::string contracts_line(MessageType type, ContractList contracts) {
    return line_of(type, contracts);
}

std::string everything_line(MessageType type) {
    return line_of(type, {"all"});
}

std::string udp_channel_line(int port) {
    return line_of(REGISTER_QUOTE_CHANNEL, {"udp", std::to_string(port)});
}

}  // namespace sornet
