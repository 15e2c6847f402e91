// The dedicated server's entry point: data folder and log, options, then the loop until the
// process is asked to end.
#include "ServerSystem.h"

#include "Base/Log.h"
#include "Base/Random.h"
#include "Platform/Platform.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The longest the loop sleeps with no input and no tick due, so the log flush stays on time.
constexpr int kIdleWaitMs = 100;

bool OpenServerLog() {
    const std::filesystem::path folder = Platform::DocumentsFolder() / "Hexes and Halls";
    if (!Platform::CreateDirectories(folder)) {
        std::printf("Cannot create the data folder %s\n", folder.c_str());
        return false;
    }
    g_dataFolder = folder.string();
    const std::string logPath = (folder / "ServerLog.txt").string();
    if (!OpenLog(logPath.c_str())) {
        std::printf("Cannot open the log %s\n", logPath.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    SeedRandom(Platform::NowMs());
    OpenServerLog();

    ServerSettings settings;
    std::string error;
    if (!ParseServerOptions(std::vector<std::string>(argv + 1, argv + argc), settings, error)) {
        Log("Command line: %s", error.c_str());
        std::printf("QuillServer: %s\nUsage: QuillServer [-port N] [-bind a.b.c.d]\n", error.c_str());
        CloseLog();
        return 2;
    }

    Platform::InstallTerminationSignals();
    ServerSystem::Create(settings)->Initialize();
    while (!Platform::PollTerminationRequest())
        g_serverSystem->RunPass(kIdleWaitMs);
    Log("QuillServer stopping");
    ServerSystem::Destroy();
    CloseLog();
    return 0;
}
