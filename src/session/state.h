// The module variables that several files share. The library has one session, whichever
// KOVRAL2Api object drives it.
//
// Lock order; a thread takes a lock only while it holds none from the same line or a later one:
//
//   1. g_mutex_lifecycle     the host's Connect and DestoryKOVRAMdApi     (lifecycle.cpp)
//   2. the TCP channel's     starting and stopping tcp_recv               (channels.cpp)
//   3. the UDP channel's     starting and stopping udp_recv               (channels.cpp)
//   4. g_mutex_request
//   5. g_mutex_state, g_mutex_send, g_mutex_loss, and those inside support/
//
// The first three are held through a join. So a receive thread never takes its own channel's lock
// or an earlier one, and no thread of the library takes the first. A thread that calls back holds
// no lock.
#pragma once

#include <apr_network_io.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "KOVRAL2Api.h"
#include "support/count_down_latch.h"

namespace sornet {

constexpr unsigned int kQuotesByUdp = 0;
constexpr unsigned int kQuotesByTcp = 1;

// ---- Kept for the reconnection. All but g_spi outlive DestoryKOVRAMdApi. ----

/// Makes one step of sending a request and keeping what it asked for, so that the kept values
/// agree with the order in which the server heard them. The reconnection holds it from reading
/// the kept values until it has sent them again, through the public operations: hence recursive.
inline std::recursive_mutex g_mutex_request;

inline std::mutex g_mutex_state;                     ///< Guards the next three.
inline std::string g_str_address;                    ///< Written by Connect.
inline KOVRA_L2::KOVRAUserLoginField g_login_field;  ///< Written by ReqUserLogin.
inline std::vector<std::string> g_vec_contracts;     ///< Written in requests.cpp only.

inline std::atomic<bool> g_b_sub_all{false};               ///< Written under g_mutex_request.
inline std::atomic<KOVRA_L2::KOVRAL2Spi*> g_spi{nullptr};  ///< Written by Connect.
inline std::atomic<unsigned int> g_i_quote_mode{0};        ///< Written by Connect.

// ---- The session ----

/// Held from reading _s to the end of a line's send.
inline std::mutex g_mutex_send;

// Set as their channel starts and cleared as its stop begins, which is how the channel's thread
// learns of the stop. The socket itself stays open until that thread has ended.
inline std::atomic<apr_socket_t*> _s{nullptr};
inline std::atomic<apr_socket_t*> _s_udp{nullptr};

/// The connected server. It lives in the pool of _s, so only tcp_recv may read it.
inline std::atomic<apr_sockaddr_t*> _sa{nullptr};

/// Counted down by tcp_recv, awaited by the reconnection; replaced only while neither can.
inline std::atomic<CountDownLatch*> g_latch{nullptr};

/// Set by a login answer; cleared by a logout answer and with the end of the session.
inline std::atomic<bool> g_b_login{false};

/// A reconnection is pending or under way. Written in loss.cpp only.
inline std::atomic<bool> g_b_reconnect{false};

// Set by DestoryKOVRAMdApi and cleared by the host's next Connect, under g_mutex_lifecycle.
inline std::atomic<bool> g_b_exit{false};     ///< heart_beat and reconnect are to end.
inline std::atomic<bool> g_b_destroy{false};  ///< The end of the session is no loss.

/// Heartbeats since the last answer. Raised by heart_beat, cleared by tcp_recv.
inline std::atomic<int> g_i_heart_best_lost{0};

/// The UDP port bound last, or the next one to try. Only tcp_recv touches it.
constexpr int kFirstUdpPort = 30004;
inline int udp_recv_port = kFirstUdpPort;

// ---- The calling thread ----

enum class ThreadRole { host, receiver, reconnection };

/// Set by a thread of the library as it starts, if a public operation can run on it.
inline thread_local ThreadRole t_role = ThreadRole::host;

}  // namespace sornet
