#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace sornet {

/// Reads a number as atoi does, except that a text without digits gives nothing and that a huge
/// number stays huge instead of wrapping around to a meaningful one.
std::optional<int> leading_number(std::string_view text);

/// Takes the text up to the next `separator` off the front of `text`, and the separator with it.
std::string_view take_until(std::string_view& text, char separator);

/// The bytes before the first NUL, or all `size` bytes when there is none.
inline std::string_view text_within(const char* bytes, std::size_t size) {
    const std::string_view all(bytes, size);
    return all.substr(0, all.find('\0'));
}

/// Copies what fits into a zero-filled field, leaving its last byte as the NUL.
template <std::size_t Size>
void copy_text(char (&field)[Size], std::string_view text) {
    text.copy(field, Size - 1);
}

}  // namespace sornet
