#pragma once

#include "KOVRAL2Api.h"
#include "protocol/quote_records.h"

namespace sornet {

enum class Transport { session_stream, datagram };

/// Converts the record and, unless a check drops it, hands it to its callback. `record` holds the
/// whole wire size of a type for which is_quote holds.
Outcome decode_quote_record(KOVRA_L2::KOVRAL2Spi* spi, const char* record, Transport transport);

}  // namespace sornet
