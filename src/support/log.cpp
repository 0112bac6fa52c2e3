#include "support/log.h"

#include <log4cxx/file.h>
#include <log4cxx/logger.h>
#include <log4cxx/propertyconfigurator.h>

#include <mutex>
#include <string_view>
#include <type_traits>

#include "support/platform.h"

namespace sornet {

namespace {

const log4cxx::LoggerPtr g_logger = log4cxx::Logger::getLogger("tarvik");
const log4cxx::LoggerPtr g_logger_debug = log4cxx::Logger::getLogger("tarvik_debug");

// Configuring closes a logger's appenders before it opens the new ones. A reconnection does that
// while other threads write, whose lines would fall into the gap. Not a shared mutex: a few host
// threads that log without pause would keep the reconnection from ever getting it.
std::mutex g_mutex_appenders;

const char* bare_name(const char* path) {
    const std::size_t slash = std::string_view(path).find_last_of("/\\");
    return slash == std::string_view::npos ? path : path + slash + 1;
}

/// Newer versions of log4cxx take a short file name as well.
template <class Location = log4cxx::spi::LocationInfo>
Location location_of(const char* file, int line) {
    if constexpr (std::is_constructible_v<Location, const char*, const char*, int>) {
        return Location(file, "", line);
    } else {
        return Location(file, file, "", line);
    }
}

}  // namespace

void configure_logging() {
    try {
        const std::lock_guard lock(g_mutex_appenders);
        log4cxx::PropertyConfigurator::configure(log4cxx::File(kLoggingFile));
    } catch (const std::exception& error) {
        DIAG_INFO(" logging not configured: ", error.what());
    }
}

bool is_enabled(Log log) {
    if (log == Log::debug) {
#if LOG4CXX_VERSION_MAJOR >= 1
        return log4cxx::Logger::isDebugEnabledFor(g_logger_debug);  // far cheaper when it is off
#else
        return g_logger_debug->isDebugEnabled();
#endif
    }
    return (log == Log::quotes ? g_logger : g_logger_debug)->isInfoEnabled();
}

void write_log(const LogStatement& statement, std::string text) {
    const char* file = bare_name(statement.path);
    if (statement.prefixed) text.insert(0, file + (' ' + std::to_string(statement.line)));
    const auto& logger = statement.log == Log::quotes ? g_logger : g_logger_debug;
    const auto level =
        statement.log == Log::debug ? log4cxx::Level::getDebug() : log4cxx::Level::getInfo();

    const std::lock_guard lock(g_mutex_appenders);
    logger->forcedLog(level, text, location_of(file, statement.line));
}

}  // namespace sornet
