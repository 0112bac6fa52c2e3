#pragma once

namespace sornet {

/// The first field of a request line, and of the line that answers it.
enum MessageType {
    REGISTER_QUOTE_CHANNEL = 4011,  // never answered
    SUBSCRIBE_MARKET_DATA = 4016,
    UNSUBSCRIBE_MARKET_DATA = 4017,
    ACCOUNT_LOGIN = 4055,
    ACCOUNT_LOGOUT = 4056,
    ACCOUNT_PASSWD_CHANGE = 4058,
};

}  // namespace sornet
