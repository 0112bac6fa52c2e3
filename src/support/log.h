// Logging. The macros take the pieces of a message and build it only if its level is enabled:
//
//     DIAG_INFO(" left=: ", left);   // "stream_decoder.cpp 42 left=: 7"
#pragma once

#include <exception>
#include <locale>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace sornet {

enum class Log {
    debug,   // "tarvik_debug" at DEBUG
    info,    // "tarvik_debug" at INFO
    quotes,  // "tarvik" at INFO
};

struct LogStatement {
    Log log;
    bool prefixed;  ///< The message begins with the file's name and the line number.
    const char* path;
    int line;
};

/// Reads the logging file anew. Without one, log4cxx complains and keeps what it has.
void configure_logging();

bool is_enabled(Log log);

void write_log(const LogStatement& statement, std::string text);

template <class Piece>
void append_piece(std::string& text, const Piece& piece) {
    if constexpr (std::is_convertible_v<const Piece&, std::string_view>) {
        text += piece;  // the print-out is on the quote path, and mostly needs no stream
    } else {
        std::ostringstream stream;
        stream.imbue(std::locale::classic());  // the host's locale may group digits
        stream << piece;
        text += stream.str();
    }
}

template <class... Pieces>
void write_log_pieces(const LogStatement& statement, const Pieces&... pieces) {
    try {
        std::string text;
        (append_piece(text, pieces), ...);
        write_log(statement, std::move(text));
    } catch (const std::exception&) {
        // A lost line is better than a lost host.
    }
}

}  // namespace sornet

#define SORNET_LOG(enabled, log, prefixed, ...)                                                    \
    do {                                                                                           \
        if (enabled) ::sornet::write_log_pieces({log, prefixed, __FILE__, __LINE__}, __VA_ARGS__); \
    } while (false)

#define DIAG_INFO(...) SORNET_LOG(is_enabled(Log::info), Log::info, true, __VA_ARGS__)
#define DIAG_DEBUG(...) SORNET_LOG(is_enabled(Log::debug), Log::debug, true, __VA_ARGS__)
/// Without the prefix.
#define PLAIN_LOG(log, ...) SORNET_LOG(is_enabled(log), log, false, __VA_ARGS__)

// For the quote path, which asks is_enabled(Log::debug) once for a whole read.
#define DIAG_DEBUG_IF(enabled, ...) SORNET_LOG(enabled, Log::debug, true, __VA_ARGS__)
