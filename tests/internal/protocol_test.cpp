/*
 * Runs the parsers for address lists, dotted addresses and response lines on tables of good and
 * malformed text. The parsers are called directly, without a session or a socket.
 */
#include <gtest/gtest.h>

#include "protocol/address_list.h"
#include "protocol/response.h"

using namespace sornet;

TEST(AddressList, KeepsTheWellFormedItems) {
    // Kept items are joined as host=port and a space, so an empty text means that all were
    // dropped. 4294967376 is 2^32 + 80 and -4294967216 is 80 - 2^32: cut to 32 bits, both would
    // pass as port 80.
    const std::pair<const char*, const char*> cases[] = {
        {"tcp://10.0.0.1:7000;x://name:1;", "10.0.0.1=7000 name=1 "},
        {":::host: +65535/path", "host=65535 "},
        {"tcp:// host :80:90", " host =80 "},
        {";host;tcp:;tcp:/;tcp://host;tcp://host:;tcp://host:x", ""},
        {"t://h:0;t://h:-1;t://h:65536;t://h:4294967376;t://h:-4294967216", ""},
    };
    for (const auto& [list, expected] : cases) {
        std::string items;
        for (const auto& [host, port] : parse_address_list(list)) {
            items += host + '=' + std::to_string(port) + ' ';
        }
        EXPECT_EQ(items, expected) << list;
    }
}

TEST(AddressList, TrustsOnlyPlainDottedAddresses) {
    EXPECT_EQ(parse_dotted_address("10.0.255.1"), (Ipv4Address{10, 0, 255, 1}));
    for (const char* host : {"name", "1.2.3", "1.2.3.", "1.2.3.4.5", "1.2.3.256", "1.2.3.com",
                             "1.2.3.4x", "010.2.3.4", " 1.2.3.4"}) {
        EXPECT_FALSE(parse_dotted_address(host)) << host;
    }
}

TEST(Response, IsASuccessOnlyIfItsThirdFieldIsZero) {
    for (const std::string type : {"4055", "4056", "4058"}) {
        for (const char* rest : {"|000001|0\r\n", "||0|ok\r\n", "|1| -000|\r\n", "|1|0ok\n"}) {
            EXPECT_EQ(parse_response(type + rest).result.errorCode, 0) << type << rest;
        }
        // 4294967296 is 2^32 and 18446744073709551616 is 2^64, which would turn into a zero, and
        // so a success, if cut to 32 or 64 bits.
        for (const char* rest : {"\r\n", "|0\r\n", "|0|\r\n", "|0|\r0", "|0||0\r\n", "||1|0\r\n",
                                 "|0|ok\r\n", "|0|x0\r\n", "|0|-\r\n", "|0|01\r\n",
                                 "|0|4294967296\r\n", "|0|18446744073709551616\r\n"}) {
            EXPECT_EQ(parse_response(type + rest).result.errorCode, 1) << type << rest;
        }
    }
}

TEST(Response, TakesItsMessageFromBehindTheResult) {
    // For 4055, empty fields before the text are skipped and the next bar ends it. For 4056 the
    // text starts two characters after the start of the third field, whatever stands there:
    // 12|denied gives |denied.
    const std::pair<const char*, const char*> cases[] = {
        {"4055|000001|1|||denied|more\r\n", "denied"},
        {"4055|000001||denied\r\n", "denied\r\n"},
        {"4058|000001|1|\r\n", "\r\n"},
        {"4058|000001|1\r\n", ""},
        {"4056|000001|12|denied\r\n", "|denied\r\n"},
        {"4056|000001|1\r\n", "\n"},
        {"4056|000001|\n", ""},
        {"4056\r\n", ""},
    };
    for (const auto& [line, message] : cases) {
        EXPECT_STREQ(parse_response(line).result.errorText, message) << line;
    }
}
