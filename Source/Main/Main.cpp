// The client's entry point: data folder and log, the working folder, then the Core's run.
#include "Base/Base.h"
#include "Main/Core.h"
#include "Main/EngineSystemFactory.h"
#include "Platform/Platform.h"

#include <filesystem>

namespace {

// The feedback form opened at exit with -survey.
constexpr const char* kSurveyUrl = "https://hexesandhalls.example/survey";

// Every asset path is relative, so the client runs inside its data root wherever it was
// started from.
void EnterDataRoot() {
    const std::filesystem::path root = FindDataRoot(Platform::GetEnv("QUILL_DATA_ROOT"), Platform::ExecutableFolder());
    if (root.empty() || !Platform::ChangeWorkingFolder(root)) {
        Log("Data root not found (QUILL_DATA_ROOT \"%s\"); running in the current folder",
            Platform::GetEnv("QUILL_DATA_ROOT").c_str());
        return;
    }
    Log("Data root: %s", root.string().c_str());
}

} // namespace

int main(int argc, char** argv) {
    Platform::InstallTerminationSignals();
    SeedRandom(Platform::NowMs());
    const std::filesystem::path dataFolder = Platform::DocumentsFolder() / "Hexes and Halls";
    g_dataFolder = dataFolder.string();
    Platform::CreateDirectories(dataFolder);
    OpenLog((dataFolder / "Log.txt").string().c_str());
    Log("Data folder: %s", g_dataFolder.c_str());
    EnterDataRoot();

    EngineSystemFactory factory;
    Core::Create(argc, argv, factory);
    g_core->Run();
    g_core->Shutdown();
    if (g_core->HasOption("survey"))
        Platform::OpenWebPage(kSurveyUrl);
    delete g_core;
    g_core = nullptr;
    CloseLog();
    return 0;
}
