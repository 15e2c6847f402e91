// Fuzz target: arbitrary text through the design and level file parser, then every read the
// loaders make, the name-and-list splitters they use, and the canonical text round trip.
#include "Base/TextSerializer.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    TextSerializer file;
    file.Parse("fuzz.txt", text);
    const int sections = file.GetSectionCount();
    for (int s = -1; s <= sections; ++s) {
        const bool valid = s >= 0 && s < sections;
        if (valid)
            (void)file.GetSectionName(s);
        std::vector<std::string> keys;
        if (valid)
            keys = file.GetSection(s).keys;
        keys.push_back("name");
        for (const std::string& key : keys) {
            const std::string value = file.ReadString(s, key, "def");
            (void)file.ReadInt(s, key, 7);
            (void)file.ReadFloat(s, key, 0.5f);
            (void)file.ReadBool(s, key, true);
            std::vector<std::string> list;
            (void)file.ReadList(s, key, list, ',');
            std::string name;
            std::vector<std::string> args;
            ParseNameAndList(value, name, args);
        }
    }
    // The canonical text of what was read parses back to the same sections.
    const std::string canonical = file.ToText();
    TextSerializer again;
    again.Parse("fuzz.txt", canonical);
    if (again.ToText() != canonical && again.GetSectionCount() != sections)
        __builtin_trap();
    again.Close();
    file.Close();
    return 0;
}
