#include "support/log_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "support/waiting.h"

namespace fs = std::filesystem;

namespace {

const std::string kEnd = "<END>\n";

bool holds(const std::string& line, const std::string& text) {
    return line.find(text) != std::string::npos;
}

}  // namespace

LogFile::LogFile() {
    std::string name = fs::temp_directory_path() / "sornet-test-XXXXXX";
    require(mkdtemp(name.data()) != nullptr, "a scratch folder");
    folder_ = name;
    fs::create_directory(folder_ / "conf");
    fs::create_directory(folder_ / "run");
    fs::current_path(folder_ / "run");
    set_level("DEBUG");
}

LogFile::~LogFile() {
    fs::current_path(folder_.parent_path());
    fs::remove_all(folder_);
}

void LogFile::set_level(const std::string& level) {
    std::ofstream(folder_ / "conf/logging.properties")
        << "log4j.logger.tarvik=INFO, file\n"
        << "log4j.logger.tarvik_debug=" << level << ", file\n"
        << "log4j.appender.file=org.apache.log4j.FileAppender\n"
        << "log4j.appender.file.File=test.log\n"
        << "log4j.appender.file.layout=org.apache.log4j.PatternLayout\n"
        << "log4j.appender.file.layout.ConversionPattern=%t|%c|%p|%F %L|%M|%m<END>%n\n";
}

void LogFile::use_shipped_file() {
    fs::copy_file(SOURCE_FOLDER "/conf/logging.properties", folder_ / "conf/logging.properties",
                  fs::copy_options::overwrite_existing);
}

void LogFile::read_new_entries() {
    std::ifstream file(folder_ / "run/test.log", std::ios::binary);
    std::ostringstream contents;
    contents << file.seekg(read_).rdbuf();
    const std::string text = contents.str();

    std::size_t begin = 0;
    for (std::size_t end; (end = text.find(kEnd, begin)) != text.npos; begin = end + kEnd.size()) {
        std::istringstream entry(text.substr(begin, end - begin));
        std::string thread, logger, level, location, function;
        for (std::string* field : {&thread, &logger, &level, &location, &function}) {
            std::getline(entry, *field, '|');
        }
        EXPECT_TRUE(holds(location, ".cpp ") && !holds(location, "/")) << location;
        EXPECT_EQ(function, "");

        std::string message = entry.str().substr(static_cast<std::size_t>(entry.tellg()));
        if (message.rfind(location, 0) == 0) message.replace(0, location.size(), "@");
        if (const std::size_t at = message.find("0x"); at != message.npos) {
            message.replace(at, message.find_first_not_of("x0123456789abcdef", at) - at, "PTR");
        }
        entries_.push_back({thread, (logger == "tarvik" ? "QUOTES " : "") + level + ' ' + message});
    }
    read_ += static_cast<std::streamoff>(begin);
}

Lines LogFile::thread_from(const std::string& text) {
    read_new_entries();
    Lines lines;
    std::string thread;
    for (const Entry& entry : entries_) {
        if (thread.empty() && holds(entry.line, text)) thread = entry.thread;
        if (entry.thread == thread) lines.push_back(entry.line);
    }
    return lines;
}

Lines LogFile::with(const std::string& text) {
    read_new_entries();
    Lines lines;
    for (const Entry& entry : entries_) {
        if (holds(entry.line, text)) lines.push_back(entry.line);
    }
    return lines;
}

void LogFile::wait_for(const std::string& text, std::size_t times) {
    Search& search = searches_[text];
    wait_until("the log line \"" + text + '"', [&] {
        read_new_entries();
        for (; search.next < entries_.size(); ++search.next) {
            if (holds(entries_[search.next].line, text)) ++search.found;
        }
        return search.found >= times;
    });
}
