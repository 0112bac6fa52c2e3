// An example host: logs in, subscribes, prints a few order books and logs out.
//
//     SORNET_PASSWORD=... book_viewer ADDRESS_LIST ACCOUNT tcp|udp CONTRACT...
#include <KOVRAL2Api.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string_view>

using namespace KOVRA_L2;

namespace {

// Runs one session from login to logout as a row of blocking steps. main checks the arguments,
// connects, hands over to view and destroys the library object at the end. For each step view
// sends a request and blocks in await, while a callback on a library thread stores the outcome
// under a mutex and wakes it. The exit status is 0 only when each step succeeded and the object
// was destroyed.
constexpr int kBooksToPrint = 4;
constexpr std::chrono::seconds kPatience{30};

/// The callbacks run on the library's threads; the main thread waits here for what they report.
class Viewer : public KOVRAL2Spi {
public:
    // The values index both kNames and outcomes_, so step_count stays last and kNames keeps this
    // order.
    enum Step { login, subscription, books, logout, step_count };

    /// Given the result of the request that begins the step, waits for the step's outcome.
    bool await(Step step, int request_result = 0) {
        if (request_result != 0) {
            std::fprintf(stderr, "%s: the request failed with %d\n", kNames[step], request_result);
            return false;
        }
        std::unique_lock lock(mutex_);
        // The outcome is tested before sleeping, so an answer that came before this wait isn't
        // missed. After a timeout it is still pending, and the return below gives false.
        if (!changed_.wait_for(lock, kPatience, [&] { return outcomes_[step] != pending; })) {
            std::fprintf(stderr, "%s: nothing came\n", kNames[step]);
        }
        return outcomes_[step] == succeeded;
    }

    // After a loss the library logs in and subscribes by itself, and these run once more.
    void OnRspUserLogin(KOVRAResultField* result) override { report(login, *result); }
    void OnRspSubscribeMarketData(KOVRAResultField* result) override {
        report(subscription, *result);
    }
    // A contract list is answered here too if the answer holds "all" anywhere, so both callbacks
    // settle the same step.
    void OnRspSubscribeAll(KOVRAResultField* result) override { report(subscription, *result); }
    void OnRspUserLogout(KOVRAResultField* result) override { report(logout, *result); }
    void OnHeartBeatLost() override {
        std::fputs("the server doesn't answer heartbeats\n", stderr);
    }

    // Prints under the lock, because with UDP the quotes come on another thread than the answers.
    // The fourth book settles the step, and later quotes return at once.
    void OnBestQuota(KOVRABestQuotaField* quote) override {
        const std::lock_guard lock(mutex_);
        if (outcomes_[books] != pending) return;
        print_book(*quote);
        if (++books_printed_ == kBooksToPrint) outcomes_[books] = succeeded;
        changed_.notify_all();
    }

private:
    enum Outcome { pending, succeeded, failed };
    static constexpr const char* kNames[step_count] = {"login", "subscription", "quotes", "logout"};

    void report(Step step, const KOVRAResultField& result) {
        const std::lock_guard lock(mutex_);
        // The text may end in CR LF, which would break the output line: "wrong password\r\n" gives
        // 14.
        const auto length = static_cast<int>(std::strcspn(result.errorText, "\r\n"));
        std::printf("%s: %s%.*s\n", kNames[step],
                    result.errorCode == 0 ? "ok" : "refused: ", length, result.errorText);
        std::fflush(stdout);
        outcomes_[step] = result.errorCode == 0 ? succeeded : failed;
        changed_.notify_all();
    }

    static void print_book(const KOVRABestQuotaField& quote) {
        std::printf("%s  last %.2f\n", quote.contract, quote.lastPrice);
        std::printf("    volume     price |     price  volume\n");
        for (int n = 0; n < 5; ++n) {
            const KOVRADepthLevel& left = quote.leadingLevels[n];
            const KOVRADepthLevel& right = quote.side3Levels[n];
            std::printf("    %6d %9.2f | %9.2f  %6d\n", left.volume, left.price, right.price,
                        right.volume);
        }
        std::fflush(stdout);
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    Outcome outcomes_[step_count] = {};
    int books_printed_ = 0;
};

template <std::size_t Size>
bool fill(char (&field)[Size], const char* text) {
    // snprintf returns the length that the whole text needs: in a 30-byte field 29 characters
    // pass, while 30 are cut and give false.
    return text != nullptr && std::snprintf(field, Size, "%s", text) < static_cast<int>(Size);
}

bool view(KOVRAL2Api& api, Viewer& viewer, KOVRAUserLoginField& login, char* contracts[],
          int count) {
    if (!viewer.await(Viewer::login, api.ReqUserLogin(&login))) return false;
    const bool viewed =
        viewer.await(Viewer::subscription, api.SubscribeMarketData(contracts, count)) &&
        viewer.await(Viewer::books);

    // Logs out even if the viewing failed, since the library object can't be destroyed while a
    // user is logged in.
    KOVRAUserLogoutField logout{};
    fill(logout.account, login.account);
    // The request runs before await takes the mutex, so a refusal that calls OnRspUserLogout on
    // this very thread can still lock it in report.
    return viewer.await(Viewer::logout, api.ReqUserLogout(&logout)) && viewed;
}

}  // namespace

int main(int argc, char* argv[]) {
    KOVRAUserLoginField login{};
    // Without a contract the mode stays empty and fails the test below before argv[2] is read.
    const std::string_view mode = argc > 4 ? argv[3] : "";
    if ((mode != "tcp" && mode != "udp") || !fill(login.account, argv[2]) ||
        !fill(login.password, std::getenv("SORNET_PASSWORD"))) {
        std::fputs(
            "usage: SORNET_PASSWORD=... book_viewer ADDRESS_LIST ACCOUNT tcp|udp CONTRACT...\n"
            "  ADDRESS_LIST is like \"tcp://10.0.0.1:7000;tcp://10.0.0.2:7000\".\n"
            "  The account and the password have at most 29 characters.\n",
            stderr);
        return 2;
    }

    Viewer viewer;
    KOVRAL2Api* api = KOVRAL2Api::CreateKOVRAMdApi();
    if (api == nullptr) return 1;
    const int connected = api->Connect(argv[1], &viewer, mode == "tcp" ? 1 : 0);
    if (connected != 0) std::fprintf(stderr, "could not connect to %s (%d)\n", argv[1], connected);
    const bool viewed = connected == 0 && view(*api, viewer, login, argv + 4, argc - 4);

    if (KOVRAL2Api::DestoryKOVRAMdApi(api) != 0) {
        // Still logged in, so the library's threads run on: leave without destructors.
        std::_Exit(1);
    }
    return viewed ? 0 : 1;
}
