// The session stream is records and response lines, one behind the other with no separator and no
// length field: only an item's first bytes tell where it ends.
#pragma once

#include <cstddef>
#include <string_view>

namespace sornet {

enum class ItemKind {
    record,
    response,
    // More bytes are needed:
    incomplete,
    incomplete_type_4,  // a '4' record, or too little of a line to tell that it is one
    // No further item can be found:
    unknown_first_byte,
    zero_in_line,
};

struct Item {
    ItemKind kind;
    std::size_t size = 0;        ///< The bytes to consume; 0 unless the item is whole.
    std::string_view line = {};  ///< Of a response: its text with the line end.
};

/// The item at the front of `stream`.
Item frame_item(std::string_view stream);

}  // namespace sornet
