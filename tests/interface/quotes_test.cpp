/*
 * Checks the conversion of wire records into the public ones, byte for byte, and the conditions
 * under which a record is dropped. A Pair builds both sides together: each of its methods writes a
 * field into the wire record and its counterpart into the expected one. The Quotes fixture
 * publishes the wire side and compares the record of the callback. The tests start from the
 * complete pairs of best(), arbi(), type_4() and block(), and change single fields.
 */
#include <cmath>
#include <cstdint>
#include <limits>

#include "support/feed.h"

using simulator::put;
using simulator::put_text;

namespace {

using Offsets = std::initializer_list<std::pair<std::size_t, std::size_t>>;  // wire, public

/// A wire record, and the public record that it must become. No byte of the wire record is zero
/// unless a field says so, and no two fields are alike, so reading a wrong place shows.
struct Pair {
    Pair(char type, std::size_t wire_size, std::int32_t public_size)
        : wire(wire_size, ' '), expected(static_cast<std::size_t>(public_size), '\0') {
        // Runs from 1 to 251 and starts again at byte 251, so it holds no zero. The expected
        // record starts as zeros, so bytes that no field fills, padding included, must arrive as
        // zeros.
        for (std::size_t n = 0; n < wire_size; ++n) wire[n] = static_cast<char>(1 + n % 251);
        wire[0] = expected[0] = type;
        put(expected, 4, public_size);
    }

    Pair& text(std::size_t from, std::size_t to, std::string_view value) {
        put_text(wire, from, value);
        put_text(expected, to, value);
        return *this;
    }

    // For parts that arrive unchanged: the wire bytes as they are now, so changes to them must
    // come first.
    Pair& bytes(std::size_t from, std::size_t to, std::size_t size) {
        expected.replace(to, size, wire, from, size);
        return *this;
    }

    Pair& ints(Offsets offsets) {
        for (const auto& [from, to] : offsets) {
            // A different negative number for each offset: 112 gives -112000336.
            put(wire, from, static_cast<std::int32_t>(from) * -1'000'003);
            bytes(from, to, 4);
        }
        return *this;
    }

    Pair& floats(Offsets offsets) {
        for (const auto& [from, to] : offsets) {
            // A double on the wire becomes a float: offset 88 gives 88.25, which both types hold
            // exactly, so no rounding blurs the comparison.
            put(wire, from, static_cast<double>(from) + 0.25);
            put(expected, to, static_cast<float>(from) + 0.25F);
        }
        return *this;
    }

    /// Levels with these side flags, of which `slots` says where each lands: 0 to 4 in the leading
    /// levels, 5 to 9 in the others, '-' nowhere. Flags beyond the slots are beyond the count.
    Pair& levels(std::size_t count_offset, std::string_view flags, std::string_view slots) {
        put(wire, count_offset, static_cast<std::int32_t>(slots.size()));
        for (std::size_t n = 0; n < flags.size(); ++n) {
            // Levels are 32 bytes apart behind the count: in type 1, level 2 starts at 268 + 4 +
            // 64 = 336.
            const std::size_t from = count_offset + 4 + 32 * n;
            wire[from + 16] = flags[n];
            // The flag is written even for a level that must not arrive, so one that is read
            // beyond the count would show.
            if (n >= slots.size() || slots[n] == '-') continue;
            // Slot 5, the first of the second half, lands at 172 + 40 = 212.
            const std::size_t to = 172 + 8 * static_cast<std::size_t>(slots[n] - '0');
            floats({{from, to}}).ints({{from + 8, to + 4}});
        }
        return *this;
    }

    /// A text that fills its wire field, with no NUL, of which `kept` characters arrive.
    Pair& unterminated(std::size_t from, std::size_t width, std::size_t to, std::size_t kept) {
        wire.replace(from, width, width, 'x');
        expected.replace(to, kept, kept, 'x');
        return *this;
    }

    std::string wire;
    std::string expected;
};

Pair best(std::string_view flags = "1111133333", std::string_view slots = "0123456789") {
    return Pair('1', 672, 312)
        .text(17, 19, "BEST")
        .floats({{88, 132}, {96, 156}, {104, 160}, {140, 104}, {148, 276}, {156, 280}})
        .floats(
            {{164, 148}, {172, 152}, {180, 100}, {188, 112}, {228, 108}, {252, 120}, {260, 116}})
        .floats({{628, 292}, {636, 296}, {644, 300}, {652, 304}, {660, 308}})
        .ints({{112, 268}, {116, 136}, {120, 140}, {124, 144}, {128, 124}, {132, 128}})
        .ints({{136, 272}, {208, 284}, {224, 288}})
        .text(236, 252, "text")
        .levels(268, flags, slots);
}

// Shares the public layout of type 1 but fills less of it; the remaining fields must arrive as
// zeros.
Pair arbi(std::string_view flags = "1111133333", std::string_view slots = "0123456789") {
    return Pair('2', 524, 312)
        .text(17, 19, "ARBI")
        .floats(
            {{104, 132}, {112, 160}, {120, 156}, {128, 276}, {136, 280}, {144, 148}, {152, 152}})
        .text(184, 252, "text")
        .levels(196, flags, slots);
}

// The block of 96 bytes moves from 84 to 88 but keeps its content.
Pair type_4() {
    return Pair('4', 200, 200).text(1, 8, "FOUR").bytes(84, 88, 96).text(180, 184, "text");
}

// The wire record is 4 bytes longer than the public one, and its last 4 bytes don't arrive. From
// 88 on, both have the same offsets.
Pair block(char type, std::int32_t size) {
    const auto public_size = static_cast<std::size_t>(size);
    return Pair(type, public_size + 4, size).text(4, 8, "BLOCK").bytes(88, 88, public_size - 88);
}

class Quotes : public FeedInEachMode {
protected:
    /// Returns the name of the callback.
    std::string expect_delivery(const Pair& pair) {
        publish(pair.wire);
        const Callback callback = host.next_callback();
        // Compares the whole record, so stray bytes in the padding or behind a text fail too.
        EXPECT_EQ(callback.record, pair.expected);
        return callback.summary.substr(0, callback.summary.find(' '));
    }

    void expect_dropped(const std::string& wire) {
        publish(wire);
        // A dropped record leaves no trace to wait for. If it were delivered after all, its
        // callback would come before the marker's.
        publish(record('5', "MARKER"));
        ASSERT_EQ(host.next(), "OnRealTimePrice MARKER");
    }
};

}  // namespace

IN_EACH_MODE(Quotes);

TEST_P(Quotes, OfAllSixTypesArriveByteForByte) {
    start(GetParam());
    EXPECT_EQ(expect_delivery(best()), "OnBestQuota");
    EXPECT_EQ(expect_delivery(arbi()), "OnArbiBestQuota");
    EXPECT_EQ(expect_delivery(type_4()), "OnBestPriceOrderQtyQuota");
    EXPECT_EQ(expect_delivery(block('5', 96)), "OnRealTimePrice");
    EXPECT_EQ(expect_delivery(block('6', 112)), "OnOrderStatistic");
    EXPECT_EQ(expect_delivery(block('7', 208)), "OnMarchPriceQty");

    Pair without_closing_floats = best();
    // This zero makes the five floats from 292 on arrive as 0xFF bytes, although their doubles at
    // 628 to 660 are filled in.
    without_closing_floats.wire[605] = '\0';
    without_closing_floats.expected.replace(292, 20, 20, '\xFF');
    expect_delivery(without_closing_floats);
}

TEST_P(Quotes, HaveTextsCutToTheNarrowerOfBothFields) {
    start(GetParam());
    // Both wire fields are narrower than the public ones, so all 71 and 12 characters arrive.
    Pair arbi_pair = arbi().unterminated(17, 71, 19, 71).unterminated(184, 12, 252, 12);
    expect_delivery(arbi_pair);
    Pair best_pair = best().unterminated(17, 71, 19, 71).unterminated(236, 16, 252, 15);
    put(best_pair.wire, 88, 0.1);  // its first byte, right behind the contract, isn't zero
    put(best_pair.expected, 132, 0.1F);
    expect_delivery(best_pair);
    // The public fields of 80 and 16 bytes keep 79 and 15 characters and a closing NUL.
    expect_delivery(type_4().unterminated(1, 83, 8, 79).unterminated(180, 20, 184, 15));
    expect_delivery(block('6', 112).unterminated(4, 84, 8, 79));
}

TEST_P(Quotes, SplitTheirLevelsAtTheFirstSide3) {
    // Once a 3 has come, a later 1 also goes to the second half: "1311" fills 0, 5, 6 and 7. Each
    // half holds five, so in "1111111333" the sixth and seventh levels are lost, and the 3s still
    // start at slot 5.
    const std::pair<const char*, const char*> cases[] = {
        {"333", "567"},
        {"1113", "012"},
        {"1311", "0567"},
        {"1111111333", "01234--567"},
        {"1333333333", "056789----"},
        {"1111111111", "01234-----"},
    };
    start(GetParam());
    for (const auto& [flags, slots] : cases) {
        SCOPED_TRACE(flags);
        expect_delivery(best(flags, slots));
        expect_delivery(arbi(flags, slots));
    }
}

TEST_P(Quotes, NeedOneToTenLevels) {
    start(GetParam());
    for (const std::int32_t count : {0, -1, 11, std::numeric_limits<std::int32_t>::min()}) {
        // Each pair is copied out of the list, whose elements are const, because the count is
        // overwritten.
        for (auto [pair, offset] : {std::pair{best(), 268U}, std::pair{arbi(), 196U}}) {
            put(pair.wire, offset, count);
            expect_dropped(pair.wire);
        }
    }
}

TEST_P(Quotes, OfType1NeedASaneLastPrice) {
    using Double = std::numeric_limits<double>;
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    const auto priced = [](Pair pair, std::size_t offset, double wire, float expected = 0) {
        put(pair.wire, offset, wire);
        put(pair.expected, 132, expected);
        return pair;
    };
    start(GetParam());
    // The limit itself still passes.
    expect_delivery(priced(best(), 88, 1e8, 1e8F));
    expect_delivery(priced(best(), 88, 16'777'219.0, 16'777'220.0F));  // a tie, rounded to even
    // The largest double passes despite the limit and becomes infinity, while an infinity on the
    // wire is dropped below.
    expect_delivery(priced(best(), 88, Double::max(), kInfinity));
    expect_delivery(priced(best(), 88, -1e300, -kInfinity));
    expect_delivery(
        priced(best(), 88, Double::quiet_NaN(), std::numeric_limits<float>::quiet_NaN()));
    expect_delivery(priced(arbi(), 104, 1e9, 1e9F));
    // As a float this would round to 1e8 and pass, so the limit has to be applied to the double.
    expect_dropped(priced(best(), 88, std::nextafter(1e8, 1e9)).wire);
    expect_dropped(priced(best(), 88, Double::infinity()).wire);
}
