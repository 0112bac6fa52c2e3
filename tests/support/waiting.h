// Every wait has a deadline, which only a failing test reaches.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

constexpr std::chrono::seconds kDeadline{20};

/// Ends the test, whose further steps could only time out as well.
inline void require(bool arrived, const std::string& what) {
    if (!arrived) throw std::runtime_error("waited in vain for " + what);
}

/// For a change that nothing signals.
template <class Condition>
void wait_until(const std::string& what, Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + kDeadline;
    while (!condition()) {
        require(std::chrono::steady_clock::now() < deadline, what);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

/// Holds a thread at a chosen point until the test lets it go on. Once open, it stays open.
class Gate {
public:
    void pass() {
        std::unique_lock lock(mutex_);
        reached_ = true;
        changed_.notify_all();
        changed_.wait_for(lock, 2 * kDeadline, [&] { return open_; });
    }

    void wait_until_reached() {
        std::unique_lock lock(mutex_);
        require(changed_.wait_for(lock, kDeadline, [&] { return reached_; }),
                "a thread at the gate");
    }

    void open() {
        const std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool reached_ = false;
    bool open_ = false;
};
