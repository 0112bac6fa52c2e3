/*
 * Keeps the library's callbacks in a queue guarded by a mutex: add appends them, next_callback
 * waits for the oldest, and take_all empties the queue. An action set with on runs once, in the
 * delivering thread, before its callback is queued.
 */
#include "support/host.h"

#include <gtest/gtest.h>

#include <utility>

#include "support/waiting.h"

Callback Host::next_callback() {
    std::unique_lock lock(mutex_);
    require(added_.wait_for(lock, kDeadline, [&] { return !callbacks_.empty(); }), "a callback");
    Callback callback = std::move(callbacks_.front());
    callbacks_.pop_front();
    return callback;
}

std::deque<Callback> Host::take_all() {
    const std::lock_guard lock(mutex_);
    return std::exchange(callbacks_, {});
}

void Host::on(const std::string& summary, std::function<void()> action) {
    const std::lock_guard lock(mutex_);
    trigger_ = summary;
    action_ = std::move(action);
}

void Host::answer(const std::string& name, const Result& result) {
    // What holds for every result: the code is 0 or 1, and all else but a failure's text is zero.
    const bool ok = result.errorCode == 0;
    const std::string text = result.errorText;
    std::string expected(136, '\0');
    // A failure sets byte 4 to 1 and puts at most 127 characters from byte 8 on, so the last of
    // the 136 bytes stays zero.
    if (!ok) expected.replace(4, 1, 1, '\1').replace(8, text.size(), text, 0, 127);
    EXPECT_EQ(bytes_of(result), expected);
    add(name + (ok ? " ok" : " failed: " + text), bytes_of(result));
}

void Host::add(const std::string& summary, const std::string& record) {
    std::unique_lock lock(mutex_);
    if (action_ && summary == trigger_) {
        const auto action = std::exchange(action_, nullptr);
        // Unlocked, so that the action can use this host without a deadlock.
        lock.unlock();
        action();
        lock.lock();
    }
    callbacks_.push_back({summary, record, std::this_thread::get_id()});
    added_.notify_all();
}
