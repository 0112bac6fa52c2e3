#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

using Lines = std::vector<std::string>;

/// Moves the process into a scratch folder with a logging file beside it, and reads the log back.
///
/// A line is given as its level and message, with "@" for a prefix that agrees with the line's
/// location: "INFO @ enter joinTCP". A line on the logger "tarvik" has QUOTES before its level.
/// Pointers read "PTR".
class LogFile {
public:
    LogFile();
    ~LogFile();

    /// Takes effect when the library next reads the logging file. It starts as DEBUG.
    void set_level(const std::string& level);
    /// Likewise. The lines then go to "sornet.log", which isn't read back.
    void use_shipped_file();

    /// The lines of the thread that first wrote a line holding `text`, from that line on.
    Lines thread_from(const std::string& text);
    /// The lines holding `text`.
    Lines with(const std::string& text);
    void wait_for(const std::string& text, std::size_t times = 1);

private:
    struct Entry {
        std::string thread;
        std::string line;
    };

    struct Search {
        std::size_t next = 0;
        std::size_t found = 0;
    };

    void read_new_entries();

    std::filesystem::path folder_;
    std::streamoff read_ = 0;
    std::vector<Entry> entries_;
    std::map<std::string, Search> searches_;  // so that a repeated wait looks at new lines only
};
