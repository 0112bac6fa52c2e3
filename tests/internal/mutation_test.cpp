// Damaged input through both decoders. The sanitizers watch the accesses; this watches the texts.
#include <algorithm>
#include <random>

#include "session/connection.h"
#include "session/state.h"
#include "session/stream_decoder.h"
#include "session/udp_channel.h"
#include "support/feed.h"
#include "support/log.h"

namespace {

class Mutation : public Feed {
protected:
    std::size_t below(std::size_t limit) { return random_() % limit; }

    std::string any_item() {
        static const std::string lines[] = {"4055|000001|1|denied\r\n",
                                            "4056|000001|1|denied\r\n",
                                            "4058|000001|0\r\n",
                                            "4016|A:1\r\n",
                                            "4017|all\r\n",
                                            "aaaaaa",
                                            "4055|000001|1|" + std::string(200, 'x') + "\r\n"};
        if (below(3) == 0) return lines[below(std::size(lines))];
        const char type = "11245678"[below(8)];
        return type == '1' ? best_quote("A", 100) : record(type, "A");
    }

    void damage(std::string& bytes) {
        static constexpr char kTelling[] = "\0\r\n|134a\x0A\x0B\x7F\xFF";
        for (std::size_t times = below(4); times > 0 && !bytes.empty(); --times) {
            const std::size_t at = below(bytes.size());
            const std::size_t run = std::min(1 + below(120), bytes.size() - at);
            switch (below(8)) {
                case 0: bytes.erase(at, run); break;
                case 1: bytes.insert(at, run, '4'); break;
                case 2:
                case 3: bytes.replace(at, run, run, static_cast<char>(1 + below(255))); break;
                default: bytes[at] = kTelling[below(sizeof kTelling - 1)];
            }
        }
    }

    /// A block of exactly the input's size, so that a read beyond it is out of bounds.
    template <class Decoder>
    auto decode(Decoder decoder, std::string_view input) {
        const std::vector<char> block(input.begin(), input.end());
        const int len = static_cast<int>(block.size());
        const sornet::RecvThreadParam param{&host, nullptr, nullptr};
        return decoder(&param, block.data(), &len);
    }

    /// Returns the number of callbacks. Host has checked the results' texts.
    std::size_t check_texts() {
        const auto callbacks = host.take_all();
        for (const Callback& callback : callbacks) {
            const std::string& bytes = callback.record;
            if (bytes.size() == sizeof(KOVRAResultField)) continue;
            const bool best = bytes.size() == sizeof(KOVRABestQuotaField);
            EXPECT_EQ(bytes[(best ? 19 : 8) + 79], '\0');
            if (best || bytes[0] == '4') {
                EXPECT_EQ(bytes[(best ? 252 : 184) + 15], '\0');
            }
        }
        return callbacks.size();
    }

private:
    std::mt19937 random_{20261226};
};

}  // namespace

TEST_F(Mutation, OfStreamsAndDatagramsIsSurvived) {
    // A login answer needs a session's latch. Its tcp_recv gets no byte, so the decoder is ours.
    ASSERT_EQ(sornet::open_session(server.address().c_str(), &host, 2), 0);
    std::size_t from_streams = 0;
    std::size_t from_datagrams = 0;
    for (int round = 0; round < 4000; ++round) {
        if (round == 200) {  // DEBUG reads further than INFO does, but is slow
            log.set_level("INFO");
            sornet::configure_logging();
        }
        std::string stream;
        for (int n = 0; n < 8; ++n) {
            std::string item = any_item();
            damage(item);
            decode(sornet::on_recv_quote, item);
            stream += item;
        }
        from_datagrams += check_texts();

        for (std::size_t at = 0, size = 0; at < stream.size(); at += size) {
            size = 1 + below(below(2) == 0 ? 4096 : 100);
            if (!decode(sornet::on_recv_quote_tcp, std::string_view(stream).substr(at, size)))
                break;
        }
        sornet::clear_stream();
        from_streams += check_texts();
    }
    sornet::g_b_login = false;
    // Most of the input must get as far as a callback, or the run shows little.
    EXPECT_GT(from_streams, 4000U);
    EXPECT_GT(from_datagrams, 4000U);
}
