// The socket layer's parsing of the addresses and ports that users type on command lines.
#include "Platform/Socket.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Runs the port and IPv4 parsers over accepted and rejected texts. Parsing is strict: signs,
// spaces, hexadecimal and trailing characters fail, while leading zeros in a port are allowed, so
// 00080 is 80. On failure the output argument must keep its old value, which both tests check with
// a preset number.
TEST(SocketTest, PortsAreDecimalDigitsInOneTo65535) {
    struct Row {
        const char* text;
        bool valid;
        uint16_t port;
    };
    const Row rows[] = {
        {"1", true, 1},       {"8009", true, 8009},   {"65535", true, 65535}, {"00080", true, 80},
        {"0", false, 0},      {"65536", false, 0},    {"99999999999", false, 0}, {"", false, 0},
        {"-1", false, 0},     {"+80", false, 0},      {" 80", false, 0},     {"80 ", false, 0},
        {"80x", false, 0},    {"0x50", false, 0},     {"8.0", false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string("\"") + row.text + "\"");
        // A preset outside the expected results shows whether a rejected text wrote to the output.
        uint16_t port = 4242;
        EXPECT_EQ(Platform::ParsePort(row.text, port), row.valid);
        EXPECT_EQ(port, row.valid ? row.port : 4242);
    }
}

TEST(SocketTest, AddressesAreFourDottedDecimals) {
    struct Row {
        const char* text;
        bool valid;
        uint32_t ip;
    };
    const Row rows[] = {
        {"127.0.0.1", true, 0x7F000001u}, {"0.0.0.0", true, 0}, {"255.255.255.255", true, 0xFFFFFFFFu},
        {"10.1.2.3", true, 0x0A010203u},  {"999.1.1.1", false, 0}, {"256.0.0.1", false, 0},
        {"1.2.3", false, 0},              {"1.2.3.4.5", false, 0}, {"localhost", false, 0},
        {"", false, 0},                   {"1.2.3.4 ", false, 0},  {" 1.2.3.4", false, 0},
        {"0x7f.0.0.1", false, 0},         {"1..2.3", false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string("\"") + row.text + "\"");
        uint32_t ip = 0x01020304u;
        EXPECT_EQ(Platform::ParseIPv4(row.text, ip), row.valid);
        EXPECT_EQ(ip, row.valid ? row.ip : 0x01020304u);
    }
}

} // namespace
