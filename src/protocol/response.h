#pragma once

#include <string_view>

#include "KOVRAL2Api.h"

namespace sornet {

struct Response {
    int type;  ///< Not always a MessageType: more digits may follow the four that framed the line.
    bool for_everything;  ///< Of a subscribe or unsubscribe answer.
    KOVRA_L2::KOVRAResultField result;
};

/// Reads one response line, its line end included.
Response parse_response(std::string_view line);

KOVRA_L2::KOVRAResultField failure_result(std::string_view message);

}  // namespace sornet
