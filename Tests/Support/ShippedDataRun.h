// Test helper: a whole client run in the test process from the shipped Data/ folder, as the
// program runs from its data root, with the data folder (replays, logs) in a temporary folder.
// Both are given back when it goes, also when a failed assertion leaves the test early.
#pragma once

#include "Support/NetworkRig.h"

#include <filesystem>
#include <string>

class ShippedDataRun {
public:
    ShippedDataRun() : m_saved(std::filesystem::current_path()) { std::filesystem::current_path(QUILL_DATA_ROOT); }
    ~ShippedDataRun() { std::filesystem::current_path(m_saved); }
    ShippedDataRun(const ShippedDataRun&) = delete;
    ShippedDataRun& operator=(const ShippedDataRun&) = delete;

    // A file in the temporary data folder, such as "lastgame.replay".
    std::string File(const std::string& name) const { return m_dataFolder.File(name); }

private:
    std::filesystem::path m_saved;
    TempDataFolder m_dataFolder;
};
