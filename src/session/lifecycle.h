// Who may start and stop the library's threads, and in which order.
#pragma once

#include "KOVRAL2Api.h"

namespace sornet {

/// The work of Connect, with its results.
int start_library(const char* serverAddress, KOVRA_L2::KOVRAL2Spi* spi, unsigned int quoteMode);

/// The work of DestoryKOVRAMdApi up to the deletion of the object, with its results. After 0, no
/// thread runs, no socket is open, and nothing made from a module pool is left.
int stop_library();

}  // namespace sornet
