// The two things compared, each with the server's end of its sockets: the library behind its
// public interface, and a bare loop that reads the same bytes and only counts them.
#pragma once

#include <KOVRAL2Api.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "allocations.h"
#include "simulator/sockets.h"

using Clock = std::chrono::steady_clock;

enum class Transport { udp = 0, tcp = 1 };

constexpr long kQuoteSize = 672;
constexpr std::chrono::seconds kPatience{30};

class Receiver {
public:
    /// Sends `bytes` that often, and returns the time from the first send until the receiver has
    /// had the last byte.
    Clock::duration time(std::string_view bytes, long repeats = 1) {
        const long goal = goal_ + repeats * static_cast<long>(bytes.size());
        goal_ = goal;
        const auto start = Clock::now();
        for (long n = 0; n < repeats; ++n) {
            if (udp_port_ != 0) {
                datagrams_.send_to(udp_port_, bytes);
            } else {
                peer_.send(bytes);
            }
        }
        while (reached_ != goal) {
            if (Clock::now() - start > kPatience) throw std::runtime_error("quotes went missing");
        }
        return arrival_ - start;
    }

    /// Made by the receiving thread up to the end of the last `time`.
    long allocations() const { return allocations_; }

protected:
    /// On the receiving thread.
    void count(long bytes) {
        received_ += bytes;
        if (received_ != goal_.load(std::memory_order_relaxed)) return;
        arrival_ = Clock::now();
        allocations_ = allocations_of_this_thread();
        reached_ = received_;
    }

    simulator::Listener listener_;
    simulator::Connection peer_;
    simulator::DatagramSocket datagrams_;
    int udp_port_ = 0;

private:
    // The sender spins on reached_, and mustn't keep taking the receiver's cache line.
    alignas(64) std::atomic<long> goal_{0};
    long received_ = 0;
    alignas(64) std::atomic<long> reached_{0};
    Clock::time_point arrival_;
    long allocations_ = 0;
};

class BareReceiver : public Receiver {
public:
    explicit BareReceiver(Transport transport)
        : connection_(simulator::Connection::to(listener_.ip(), listener_.port())) {
        peer_ = listener_.accept(kPatience).value();
        if (transport == Transport::udp) udp_port_ = inbox_.socket().port();
        thread_ =
            std::thread([this, &socket = udp_port_ != 0 ? inbox_.socket() : connection_.socket()] {
                char buffer[4096];
                while (const std::size_t size = socket.read(buffer, sizeof buffer))
                    count(static_cast<long>(size));
            });
    }

    ~BareReceiver() {
        peer_.close();
        datagrams_.send_to(inbox_.socket().port(), "");
        thread_.join();
    }

private:
    simulator::Connection connection_;
    simulator::DatagramSocket inbox_;
    std::thread thread_;
};

class LibraryReceiver : public Receiver, private KOVRA_L2::KOVRAL2Spi {
public:
    explicit LibraryReceiver(Transport transport) {
        api_->Connect(listener_.address().data(), this, static_cast<unsigned>(transport));
        peer_ = listener_.accept(kPatience).value();
        KOVRA_L2::KOVRAUserLoginField login{};
        api_->ReqUserLogin(&login);
        peer_.read_line(kPatience);
        peer_.send("4055|000001|0\r\n");
        std::string registration;
        while (registration.rfind("4011", 0) != 0)
            registration = peer_.read_line(kPatience).value();
        udp_port_ = std::stoi(registration.substr(9));  // 0 for TCP
    }

    ~LibraryReceiver() override {
        peer_.send("4056|000001|0\r\n");
        while (KOVRA_L2::KOVRAL2Api::DestoryKOVRAMdApi(api_) != 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

private:
    void OnBestQuota(KOVRA_L2::KOVRABestQuotaField* /*quote*/) override { count(kQuoteSize); }

    KOVRA_L2::KOVRAL2Api* api_ = KOVRA_L2::KOVRAL2Api::CreateKOVRAMdApi();
};
