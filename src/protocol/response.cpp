#include "protocol/response.h"

#include <algorithm>

#include "protocol/message_type.h"
#include "protocol/text.h"

namespace sornet {

using KOVRA_L2::KOVRAResultField;

namespace {

bool contains(std::string_view line, std::string_view text) {
    return line.find(text) != std::string_view::npos;
}

bool is_success(std::string_view result) {
    // The byte behind a lone CR or LF belongs to the line, but is no digit of the result.
    return leading_number(result.substr(0, result.find_first_of("\r\n"))) == 0;
}

/// Reads "type|request number|result|message".
KOVRAResultField account_result(int type, std::string_view line) {
    take_until(line, '|');
    take_until(line, '|');
    const std::string_view from_result = line;
    if (is_success(take_until(line, '|'))) return {};

    if (type == ACCOUNT_LOGOUT) {
        return failure_result(from_result.substr(std::min<std::size_t>(2, from_result.size())));
    }
    std::string_view message;
    while (message.empty() && !line.empty()) message = take_until(line, '|');
    return failure_result(message);
}

}  // namespace

Response parse_response(std::string_view line) {
    Response response{leading_number(line).value_or(0), false, {}};
    if (response.type == SUBSCRIBE_MARKET_DATA || response.type == UNSUBSCRIBE_MARKET_DATA) {
        response.for_everything = contains(line, "all");
        if (contains(line, ":1")) {
            response.result = failure_result("subscribe failed for contract permission");
        }
    } else {
        response.result = account_result(response.type, line);
    }
    return response;
}

KOVRAResultField failure_result(std::string_view message) {
    KOVRAResultField result{};
    result.errorCode = 1;
    copy_text(result.errorText, message);
    return result;
}

}  // namespace sornet
