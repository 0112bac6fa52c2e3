#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "KOVRAL2Api.h"

using namespace KOVRA_L2;

struct Callback {
    /// "OnRspUserLogin ok", "OnRspUserLogin failed: denied\r\n", "OnBestQuota CONTRACT".
    std::string summary;
    std::string record;  ///< Every byte of it.
    std::thread::id thread;
};

/// A host that queues its callbacks for the test to read.
class Host : public KOVRAL2Spi {
public:
    Callback next_callback();
    std::string next() { return next_callback().summary; }
    std::deque<Callback> take_all();

    /// Runs `action` inside the next callback with this summary, before the test can read that.
    void on(const std::string& summary, std::function<void()> action);

    using Result = KOVRAResultField;
    void OnRspUserLogin(Result* result) override { answer(__func__, *result); }
    void OnRspUserLogout(Result* result) override { answer(__func__, *result); }
    void OnRspSubscribeMarketData(Result* result) override { answer(__func__, *result); }
    void OnRspUnSubscribeMarketData(Result* result) override { answer(__func__, *result); }
    void OnRspSubscribeAll(Result* result) override { answer(__func__, *result); }
    void OnRspUnSubscribeAll(Result* result) override { answer(__func__, *result); }
    void OnRspChangePassword(Result* result) override { answer(__func__, *result); }
    void OnBestQuota(KOVRABestQuotaField* q) override { quote(__func__, *q); }
    void OnArbiBestQuota(KOVRABestQuotaField* q) override { quote(__func__, *q); }
    void OnBestPriceOrderQtyQuota(KOVRABestPriceOrderQtyQuotaField* q) override {
        quote(__func__, *q);
    }
    void OnRealTimePrice(KOVRARealTimePriceField* q) override { quote(__func__, *q); }
    void OnOrderStatistic(KOVRAOrderStatisticField* q) override { quote(__func__, *q); }
    void OnMarchPriceQty(KOVRAMarchPriceQtyField* q) override { quote(__func__, *q); }
    void OnHeartBeatLost() override { add(__func__, ""); }

private:
    template <class Record>
    static std::string bytes_of(const Record& record) {
        return {reinterpret_cast<const char*>(&record), sizeof record};
    }

    template <class Quote>
    void quote(const std::string& name, const Quote& record) {
        add(name + ' ' + record.contract, bytes_of(record));
    }

    void answer(const std::string& name, const Result& result);
    void add(const std::string& summary, const std::string& record);

    std::mutex mutex_;
    std::condition_variable added_;
    std::deque<Callback> callbacks_;
    std::string trigger_;
    std::function<void()> action_;
};
