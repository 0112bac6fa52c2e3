// The server's end of the feed, on loopback only. Plain sockets rather than APR, so that it shares
// no code, and no fault, with the library. A socket that can't be set up throws std::system_error.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace simulator {

using Timeout = std::chrono::milliseconds;

inline const std::string kLocalhost = "127.0.0.1";

class Socket {
public:
    explicit Socket(int descriptor = -1) : descriptor_(descriptor) {}
    Socket(Socket&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}
    Socket& operator=(Socket other) noexcept {
        std::swap(descriptor_, other.descriptor_);
        return *this;
    }
    ~Socket();

    int descriptor() const { return descriptor_; }
    int port() const;
    bool wait_readable(Timeout timeout) const;
    /// One blocking read; 0 at the end of the stream or on an error.
    std::size_t read(char* buffer, std::size_t size) const;

private:
    int descriptor_;
};

class Connection {
public:
    Connection() = default;
    explicit Connection(Socket socket);
    static Connection to(const std::string& ip, int port);

    /// All the bytes, however long that takes; false if the peer is gone.
    bool send(std::string_view bytes) const;
    /// The next line with its line end; nothing if the stream ends or is silent for `timeout`.
    std::optional<std::string> read_line(Timeout timeout);
    /// read_line has met the end of the stream.
    bool ended() const { return ended_; }

    void close() { *this = {}; }
    /// Closes abruptly, as a crashed server would.
    void reset();
    const Socket& socket() const { return socket_; }

private:
    Socket socket_;
    std::string unread_;
    bool ended_ = false;
};

/// Listens on a port that the system picks.
class Listener {
public:
    explicit Listener(std::string ip = kLocalhost);

    std::optional<Connection> accept(Timeout timeout) const;
    /// Connections are refused from stop until the next listen, which takes the same port again.
    void stop() { socket_ = Socket(); }
    void listen(int backlog = 16);
    bool listening() const { return socket_.descriptor() >= 0; }

    const std::string& ip() const { return ip_; }
    int port() const { return port_; }
    /// As an item of an address list.
    std::string address() const { return "tcp://" + ip_ + ':' + std::to_string(port_); }

private:
    std::string ip_;
    int port_ = 0;
    Socket socket_;
};

class DatagramSocket {
public:
    explicit DatagramSocket(const std::string& ip = kLocalhost);

    void send_to(int port, std::string_view bytes, const std::string& ip = kLocalhost) const;
    const Socket& socket() const { return socket_; }

private:
    Socket socket_;
};

}  // namespace simulator
