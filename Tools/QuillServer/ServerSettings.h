// The server's options: the bind address and the port, from the command line in the
// programs' dash syntax ("-port 8009 -bind 127.0.0.1").
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct ServerSettings {
    uint32_t bindIp = 0;  // host byte order; 0 is every interface
    uint16_t port = 8009;   // the UDP discovery port and the TCP game port; 0 lets the OS pick
    // Bytes a client may leave unread before it is dropped as not reading.
    size_t clientOutputLimitBytes = 256 * 1024;
    bool consoleOutput = true;  // the console texts on standard output
};

// Parses the arguments after the program name. False with error naming the option and value
// for anything unknown or out of range; settings is then left unchanged.
[[nodiscard]] bool ParseServerOptions(const std::vector<std::string>& args, ServerSettings& settings,
                                      std::string& error);
