#pragma once

#include <cstddef>

#include "KOVRAL2Api.h"

namespace sornet {

/// Acts on one whole response line and calls its callback. On tcp_recv only.
void on_recv_response(KOVRA_L2::KOVRAL2Spi* spi, const char* line, std::size_t lineLength);

}  // namespace sornet
