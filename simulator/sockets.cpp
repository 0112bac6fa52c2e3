#include "simulator/sockets.h"

#include <arpa/inet.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace simulator {

namespace {

int checked(int result, const char* call) {
    if (result < 0) throw std::system_error(errno, std::generic_category(), call);
    return result;
}

struct Address {
    Address(const std::string& ip, int port) {
        ipv4.sin_family = AF_INET;
        ipv4.sin_port = htons(static_cast<in_port_t>(port));
        if (ip.rfind("127.", 0) != 0 || inet_pton(AF_INET, ip.c_str(), &ipv4.sin_addr) != 1) {
            throw std::system_error(EINVAL, std::generic_category(), "not on loopback: " + ip);
        }
    }
    const sockaddr* get() const { return reinterpret_cast<const sockaddr*>(&ipv4); }

    sockaddr_in ipv4{};
};

Socket open_socket(int type) {
    return Socket(checked(::socket(AF_INET, type, 0), "socket"));
}

template <class Value>
void set_option(const Socket& socket, int level, int name, Value value) {
    checked(setsockopt(socket.descriptor(), level, name, &value, sizeof value), "setsockopt");
}

void bind_to(const Socket& socket, const Address& address) {
    checked(::bind(socket.descriptor(), address.get(), sizeof address.ipv4), "bind");
}

}  // namespace

Socket::~Socket() {
    if (descriptor_ >= 0) ::close(descriptor_);
}

int Socket::port() const {
    sockaddr_in address{};
    socklen_t size = sizeof address;
    checked(getsockname(descriptor_, reinterpret_cast<sockaddr*>(&address), &size), "getsockname");
    return ntohs(address.sin_port);
}

bool Socket::wait_readable(Timeout timeout) const {
    pollfd wanted{descriptor_, POLLIN, 0};
    return descriptor_ >= 0 && poll(&wanted, 1, static_cast<int>(timeout.count())) > 0;
}

std::size_t Socket::read(char* buffer, std::size_t size) const {
    const ssize_t count = ::read(descriptor_, buffer, size);
    return count > 0 ? static_cast<std::size_t>(count) : 0;
}

Connection::Connection(Socket socket) : socket_(std::move(socket)) {
    set_option(socket_, IPPROTO_TCP, TCP_NODELAY, 1);
}

Connection Connection::to(const std::string& ip, int port) {
    Socket socket = open_socket(SOCK_STREAM);
    const Address address(ip, port);
    checked(::connect(socket.descriptor(), address.get(), sizeof address.ipv4), "connect");
    return Connection(std::move(socket));
}

bool Connection::send(std::string_view bytes) const {
    while (!bytes.empty()) {
        const ssize_t sent = ::send(socket_.descriptor(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

std::optional<std::string> Connection::read_line(Timeout timeout) {
    std::size_t end = unread_.find('\n');
    while (end == std::string::npos) {
        if (ended_ || !socket_.wait_readable(timeout)) return std::nullopt;
        char buffer[65536];
        const std::size_t count = socket_.read(buffer, sizeof buffer);
        ended_ = count == 0;
        unread_.append(buffer, count);
        end = unread_.find('\n', unread_.size() - count);
    }
    std::string line = unread_.substr(0, end + 1);
    unread_.erase(0, end + 1);
    return line;
}

void Connection::reset() {
    set_option(socket_, SOL_SOCKET, SO_LINGER, linger{1, 0});
    close();
}

Listener::Listener(std::string ip) : ip_(std::move(ip)) {
    listen();
}

void Listener::listen(int backlog) {
    if (!listening()) {
        socket_ = open_socket(SOCK_STREAM);
        set_option(socket_, SOL_SOCKET, SO_REUSEADDR, 1);
        bind_to(socket_, {ip_, port_});
        port_ = socket_.port();
    }
    checked(::listen(socket_.descriptor(), backlog), "listen");
}

std::optional<Connection> Listener::accept(Timeout timeout) const {
    if (!socket_.wait_readable(timeout)) return std::nullopt;
    return Connection(Socket(checked(::accept(socket_.descriptor(), nullptr, nullptr), "accept")));
}

DatagramSocket::DatagramSocket(const std::string& ip) : socket_(open_socket(SOCK_DGRAM)) {
    bind_to(socket_, {ip, 0});
}

void DatagramSocket::send_to(int port, std::string_view bytes, const std::string& ip) const {
    const Address to(ip, port);
    sendto(socket_.descriptor(), bytes.data(), bytes.size(), 0, to.get(), sizeof to.ipv4);
}

}  // namespace simulator
