// Command-line parsing for the server: each option is a dash and a name followed by a value.
#include "ServerSettings.h"

#include "Platform/Platform.h"

bool ParseServerOptions(const std::vector<std::string>& args, ServerSettings& settings, std::string& error) {
    // Options are parsed into a copy, so a good -port followed by a bad -bind changes nothing for
    // the caller.
    ServerSettings parsed = settings;
    // Arguments are taken in pairs, and a repeated option overwrites the earlier value.
    for (size_t i = 0; i < args.size(); i += 2) {
        const std::string& option = args[i];
        // The name is checked before the value, so a lone unknown option is reported as unknown,
        // not as lacking a value.
        if (option != "-port" && option != "-bind") {
            error = "unknown option \"" + option + "\"";
            return false;
        }
        if (i + 1 >= args.size()) {
            error = "option " + option + " needs a value";
            return false;
        }
        const std::string& value = args[i + 1];
        if (option == "-port") {
            if (!Platform::ParsePort(value, parsed.port)) {
                error = "option -port: \"" + value + "\" is not a port number 1..65535";
                return false;
            }
        } else if (!Platform::ParseIPv4(value, parsed.bindIp)) {
            error = "option -bind: \"" + value + "\" is not an IPv4 address";
            return false;
        }
    }
    settings = parsed;
    return true;
}
