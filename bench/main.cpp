// Measures the library against a bare socket loop over loopback. The two take turns, so that
// whatever else the machine does meets both. Fails if a quote allocates, never for a timing.
//
//     sornet_bench [ROUNDS]      writes conf/ and run/ in the working folder
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "receivers.h"
#include "simulator/records.h"

namespace {

using Samples = std::vector<double>;

double percentile(Samples samples, std::size_t percent) {
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() * percent / 100];
}

double microseconds(Clock::duration time) {
    return std::chrono::duration<double, std::micro>(time).count();
}

void use_logging(bool print_out) {
    std::ofstream file("../conf/logging.properties");
    file << std::ifstream(SHIPPED_LOGGING_FILE).rdbuf();
    if (!print_out) file << "log4j.logger.tarvik=OFF\n";
}

/// Returns the library's allocations for each quote.
double measure_throughput(const char* title, bool print_out, long rounds) {
    constexpr long kQuotesPerSend = 1000;
    constexpr long kSends = 1000;
    constexpr double kQuotes = kQuotesPerSend * kSends;
    std::string block;
    for (int n = 0; n < kQuotesPerSend; ++n) block += simulator::best_quote("BENCH1", 3000 + n);

    use_logging(print_out);
    Samples library_rates;
    Samples bare_rates;
    double allocations = 0;
    for (long round = 0; round < rounds; ++round) {
        LibraryReceiver library(Transport::tcp);
        BareReceiver bare(Transport::tcp);
        library.time(block, 50);  // until the socket buffers have grown
        bare.time(block, 50);
        const long before = library.allocations();
        library_rates.push_back(kQuotes / microseconds(library.time(block, kSends)));
        bare_rates.push_back(kQuotes / microseconds(bare.time(block, kSends)));
        allocations =
            std::max(allocations, static_cast<double>(library.allocations() - before) / kQuotes);
    }
    const double library = percentile(library_rates, 50);
    const double bare = percentile(bare_rates, 50);
    std::printf("%-46s %8.2f %8.2f %8.2f\n", title, library, bare, library / bare);
    return allocations;
}

/// Returns the library's allocations for each quote.
double measure_latency(const char* transport_name, Transport transport, long rounds) {
    constexpr int kQuotes = 2000;
    const std::string quote = simulator::best_quote("BENCH1", 3000);
    const auto time_one = [&](Receiver& receiver) {
        // Long enough for the receiver to be asleep in its read again.
        const auto resume = Clock::now() + std::chrono::microseconds(50);
        while (Clock::now() < resume) {
        }
        return microseconds(receiver.time(quote));
    };

    use_logging(false);
    Samples library_times;
    Samples bare_times;
    double allocations = 0;
    for (long round = 0; round < rounds; ++round) {
        LibraryReceiver library(transport);
        BareReceiver bare(transport);
        time_one(library);
        const long before = library.allocations();
        for (int n = 0; n < kQuotes; ++n) {
            library_times.push_back(time_one(library));
            bare_times.push_back(time_one(bare));
        }
        allocations =
            std::max(allocations, static_cast<double>(library.allocations() - before) / kQuotes);
    }
    for (const std::size_t percent : {50U, 99U}) {
        const double library = percentile(library_times, percent);
        const double bare = percentile(bare_times, percent);
        std::printf("microseconds from send to callback, %s %-6s %8.2f %8.2f %8.2f\n",
                    transport_name, percent == 50 ? "median" : "p99", library, bare,
                    library / bare);
    }
    return allocations;
}

}  // namespace

int main(int argc, char* argv[]) try {
    const long rounds = argc > 1 ? std::max(1L, std::strtol(argv[1], nullptr, 10)) : 15;
    std::filesystem::create_directory("conf");
    std::filesystem::create_directory("run");
    std::filesystem::current_path("run");

    std::printf("%-46s %8s %8s %8s\n", "", "library", "bare", "ratio");
    const double quiet =
        measure_throughput("million quotes a second, TCP, no print-out", false, rounds);
    const double printing =
        measure_throughput("million quotes a second, TCP, shipped logging", true, rounds);
    const double tcp = measure_latency("TCP", Transport::tcp, rounds);
    const double udp = measure_latency("UDP", Transport::udp, rounds);

    const double allocations = std::max({quiet, tcp, udp});
    std::printf("allocations for each quote: %g (with the print-out: %g)\n", allocations, printing);
    // The print-out does allocate, so a count of 0 there would mean that nothing is counted.
    return allocations == 0 && printing > 0 ? 0 : 1;
} catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
}
