// The client's entry point: data folder and log, the working folder, then the Core's run.
#include "Base/Base.h"
#include "Main/Core.h"
#include "Main/EngineSystemFactory.h"
#include "Platform/Platform.h"

#include <filesystem>
#include <string>

namespace {

// With -survey, the feedback form named by QUILL_SURVEY_URL opens in the browser at exit.
void OpenSurvey() {
    const std::string url = Platform::GetEnv("QUILL_SURVEY_URL");
    if (url.empty()) {
        Log("No survey address is configured (QUILL_SURVEY_URL); opening nothing");
        return;
    }
    if (!Platform::OpenWebPage(url))
        Log("Could not open the survey address %s", url.c_str());
}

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
        OpenSurvey();
    delete g_core;
    g_core = nullptr;
    CloseLog();
    return 0;
}
