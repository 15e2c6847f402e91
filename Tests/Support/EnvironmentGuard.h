// Sets the environment variables a test chooses and puts every one back as it was when the
// guard ends.
#pragma once

#include "Platform/Platform.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

class EnvironmentGuard {
public:
    EnvironmentGuard() = default;
    EnvironmentGuard(const EnvironmentGuard&) = delete;
    EnvironmentGuard& operator=(const EnvironmentGuard&) = delete;
    ~EnvironmentGuard() {
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it)
            Platform::SetEnv(it->first.c_str(), it->second ? it->second->c_str() : nullptr);
    }
    // value null removes the variable.
    void Set(const char* name, const char* value) {
        std::optional<std::string> old;
        if (Platform::HasEnv(name))
            old = Platform::GetEnv(name);
        m_saved.emplace_back(name, old);
        ASSERT_TRUE(Platform::SetEnv(name, value)) << name;
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};
