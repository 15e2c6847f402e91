// Four real players in lockstep: the built QuillServer on 127.0.0.1 and four built QuillEngine
// clients, each on its own Xvfb display and driven there by real key and mouse presses
// (xdotool's XTEST), find the server, join and play the level it starts for more than a
// minute of game time. The state hashes the clients log in developer mode must agree at every
// step, a fifth run playing one client's replay must log the same hashes at the same steps,
// and every process must end cleanly on SIGTERM. Every process the test starts is ended by it.
#include "Main/NetworkGameSession.h"

#include "Platform/Platform.h"
#include "Support/LoopbackPeers.h"
#include "Support/ScriptedServer.h"
#include "Support/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const char* const kXvfb = "/usr/bin/Xvfb";
const char* const kXdotool = "/usr/bin/xdotool";
constexpr uint32_t kStopMs = 15000;
// A minute of game time at 60 steps a second, and a few hashes beyond it.
constexpr uint32_t kLastStep = 3600 + 120;

// A started program that is always ended: SIGTERM, a bounded wait, then SIGKILL.
class Program {
public:
    Program(const std::string& program, const std::vector<std::string>& args, const std::vector<std::string>& env,
            const fs::path& output)
        : m_pid(Platform::StartProcess(program, args, env, output)), m_started(m_pid > 0) {}
    ~Program() { Stop(); }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    bool IsStarted() const { return m_started; }
    // The exit code after SIGTERM; -1 when it had to be killed or died of a signal.
    int Stop() {
        if (m_pid > 0) {
            m_exitCode = Platform::StopProcess(m_pid, kStopMs);
            m_pid = -1;
        }
        return m_exitCode;
    }
    // Waits for the program to end by itself.
    int Wait(uint32_t timeoutMs) {
        if (m_pid > 0) {
            m_exitCode = Platform::WaitProcess(m_pid, timeoutMs);
            m_pid = -1;
        }
        return m_exitCode;
    }

private:
    int m_pid = -1;
    bool m_started = false;
    int m_exitCode = -1;
};

bool WaitFor(const std::function<bool()>& condition, uint32_t timeoutMs) {
    const uint32_t start = Platform::NowMs();
    while (!condition()) {
        if (Platform::NowMs() - start >= timeoutMs)
            return false;
        Platform::SleepMs(100);
    }
    return true;
}

std::string ReadIfPresent(const fs::path& file) {
    std::error_code ec;
    return fs::exists(file, ec) ? ReadWholeFile(file) : std::string();
}

// An X display of its own: Xvfb picks a free display number and writes it to its output.
class Display {
public:
    explicit Display(const fs::path& folder)
        : m_output(folder / "xvfb.txt"),
          m_server(kXvfb, {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"}, {}, m_output) {}
    // ":N" once the server is up, or "" when it did not start in time.
    std::string Name() {
        if (m_name.empty() && WaitFor([this] { return ReadIfPresent(m_output).find('\n') != std::string::npos; }, 10000))
            m_name = ":" + ReadIfPresent(m_output).substr(0, ReadIfPresent(m_output).find('\n'));
        return m_name;
    }

private:
    fs::path m_output;
    Program m_server;
    std::string m_name;
};

// The "State hash: <step> <hash>" lines of a client log by step; a repeated step (a level
// that started over) is reported, as the steps would no longer name one point of one game.
std::map<uint32_t, std::string> StateHashes(const std::string& log, std::string& problem) {
    std::map<uint32_t, std::string> hashes;
    std::istringstream lines(log);
    std::string line;
    const std::string tag = "State hash: ";
    while (std::getline(lines, line)) {
        const size_t at = line.find(tag);
        if (at == std::string::npos)
            continue;
        std::istringstream fields(line.substr(at + tag.size()));
        uint32_t step = 0;
        std::string hash;
        if (!(fields >> step >> hash)) {
            problem = "unreadable line: " + line;
            continue;
        }
        if (!hashes.emplace(step, hash).second)
            problem = "step " + std::to_string(step) + " logged twice";
    }
    return hashes;
}

uint32_t LastStep(const std::string& log) {
    std::string problem;
    const std::map<uint32_t, std::string> hashes = StateHashes(log, problem);
    return hashes.empty() ? 0 : hashes.rbegin()->first;
}

// Log lines that are exactly "Entity Created: <name>", after the time stamp.
int CountCreated(const std::string& log, const std::string& name) {
    std::istringstream lines(log);
    std::string line;
    int count = 0;
    const std::string text = "Entity Created: " + name;
    while (std::getline(lines, line))
        count += line.size() >= text.size() && line.compare(line.size() - text.size(), text.size(), text) == 0 ? 1 : 0;
    return count;
}

int CountLines(const std::string& log, const std::string& text) {
    int count = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
        ++count;
    return count;
}

// The clients the server console reports in games: the first opens one, the others join it.
int Joined(const std::string& console) {
    return CountLines(console, "Creating Game") + CountLines(console, "Joining Game");
}

// What no clean run writes to a log or to standard error.
std::string Troubles(const std::string& text) {
    std::string found;
    for (const char* bad : {"Assert", "AddressSanitizer", "runtime error", "LeakSanitizer"})
        found += text.find(bad) != std::string::npos ? std::string(bad) + " " : std::string();
    return found;
}

void Phase(uint32_t startedMs, const char* what) {
    std::printf("[ timing ] %5.1f s: %s\n", (Platform::NowMs() - startedMs) / 1000.0, what);
}

// One game client: its data folder (log, stderr.log, replay), display and process.
struct Client {
    fs::path documents;
    std::unique_ptr<Display> display;
    std::unique_ptr<Program> program;

    fs::path DataFolder() const { return documents / "Hexes and Halls"; }
    std::string Log() const { return ReadIfPresent(DataFolder() / "Log.txt"); }
    std::string Errors() const { return ReadIfPresent(DataFolder() / "stderr.log"); }

    void Start(const std::vector<std::string>& args) {
        fs::create_directories(documents);
        display = std::make_unique<Display>(documents);
        const std::string name = display->Name();
        ASSERT_FALSE(name.empty()) << "Xvfb did not start";
        program = std::make_unique<Program>(QUILL_ENGINE_BINARY, args,
                                            std::vector<std::string>{"DISPLAY=" + name,
                                                                     "XDG_DOCUMENTS_DIR=" + documents.string(),
                                                                     "QUILL_DEVELOPER=1", "QUILL_NO_MESSAGEBOX=1",
                                                                     "SDL_AUDIODRIVER=dummy", "LP_NUM_THREADS=2",
                                                                     "ASAN_OPTIONS=detect_leaks=0",
                                                                     std::string("QUILL_DATA_ROOT=") + QUILL_DATA_ROOT},
                                            documents / "stdout.txt");
        ASSERT_TRUE(program->IsStarted());
    }
};

// Runs xdotool on the client's display with the commands, in the background.
std::unique_ptr<Program> Drive(Client& client, const std::vector<std::string>& commands) {
    return std::make_unique<Program>(kXdotool, commands, std::vector<std::string>{"DISPLAY=" + client.display->Name()},
                                     client.documents / "xdotool.txt");
}

// Each player's minute of play, as real presses on its own display. The camera looks at the
// hero from (-8, -8, 17) world units away, so the hero stands at the window's middle, one world
// unit of +x is (+31, -26) pixels and one of +y (-31, -26). W and D walk along the screen's
// axes, world (+x, +y) and (+x, -y); two keys together walk along a world axis. The left
// button held past the weapon's wind-up fires a bolt at the cursor (a click shorter than that
// fires nothing), Space a fireball there, and the right button held on a crate smashes it.
// Every hero starts at its corner, walks along the wall over the coin there to the column of
// the crate on its side of the level, walks into the crate (which stops it there), tries to
// smash it, walks back and fights; the enemies kill the heroes now and then, and they come back at their
// corners. The shots go at the walls behind the heroes: once every enemy is dead the exit
// opens in the middle of the level, and a hero who stepped into it would end the level.
struct PlayerPlan {
    const char* along[2];    // keys along the wall to the coin
    const char* alongSeconds;
    const char* inward[2];   // keys from there into the crate
    const char* back[2];     // keys back towards the corner
    int crate[2];            // a pixel two units out along the crate's side, seen from the hero
    int aim[2];              // a pixel towards the level's middle, for the fight
};

const PlayerPlan kPlans[4] = {
    // From (2.5, 2.5) along +x over the coin at (7.5, 2.5) to x = 8.5, +y into the crate at
    // (8.5, 5.5), stopping about 0.85 short of it; the fight aims at the walls behind.
    {{"w", "d"}, "0.6", {"w", "a"}, {"s", "d"}, {450, 332}, {512, 520}},
    // From (13.5, 2.5) along -x over the coin at (8.5, 2.5), then into the same crate.
    {{"s", "a"}, "0.5", {"w", "a"}, {"s", "d"}, {450, 332}, {660, 384}},
    // From (2.5, 13.5) along +x over the coin at (7.5, 13.5), -y into the crate at (7.5, 10.5).
    {{"w", "d"}, "0.5", {"s", "d"}, {"w", "a"}, {574, 436}, {360, 384}},
    // From (13.5, 13.5) along -x over the coin at (8.5, 13.5) to x = 7.5, then into the same crate.
    {{"s", "a"}, "0.6", {"s", "d"}, {"w", "a"}, {574, 436}, {512, 240}},
};

void Add(std::vector<std::string>& script, const std::vector<std::string>& steps) {
    script.insert(script.end(), steps.begin(), steps.end());
}

void AddWalk(std::vector<std::string>& script, const char* const keys[2], const char* seconds) {
    Add(script, {"keydown", keys[0], "keydown", keys[1], "sleep", seconds, "keyup", keys[0], "keyup", keys[1]});
}

std::vector<std::string> Script(int player) {
    const PlayerPlan& plan = kPlans[player];
    std::vector<std::string> script = {"mousemove", "512", "384"};
    AddWalk(script, plan.along, plan.alongSeconds);
    AddWalk(script, plan.inward, "0.35");
    // Twice, in case a grunt was in the way the first time. The camera trails a walking hero
    // by up to a world unit, so the click goes a little way out along the crate's side, where
    // that lag turns it less.
    for (int attempt = 0; attempt < 2; ++attempt)
        Add(script, {"sleep", "0.3", "mousemove", std::to_string(plan.crate[0]), std::to_string(plan.crate[1]),
                     "mousedown", "3", "sleep", "1.6", "mouseup", "3"});
    AddWalk(script, plan.back, "0.35");
    // The fight: bolts and a fireball towards the middle, a step to each side between rounds.
    for (int round = 0; round < 8; ++round) {
        Add(script, {"mousemove", std::to_string(plan.aim[0] + 20 * (round % 3 - 1)), std::to_string(plan.aim[1]),
                     "mousedown", "1", "sleep", "0.6", "mouseup", "1", "sleep", "0.3", "key", "space", "sleep", "1.8"});
        const char* const side[2] = {round % 2 ? "a" : "d", round % 2 ? "a" : "d"};
        AddWalk(script, side, "0.3");
    }
    return script;
}

TEST(NetworkGameSessionTest, FourRealPlayersStayInLockstepAndTheReplayReachesTheSameWorlds) {
    for (const char* tool : {kXvfb, kXdotool})
        ASSERT_TRUE(fs::exists(tool)) << tool << " is needed (Tools/packages.sh installs it)";
    const uint32_t started = Platform::NowMs();
    TempFolder root;
    const uint16_t port = FreeLoopbackPortPair();
    ASSERT_NE(port, 0);
    const fs::path serverDocs = root.Path() / "server";
    fs::create_directories(serverDocs);
    Program server(QUILL_SERVER_BINARY, {"-port", std::to_string(port), "-bind", "127.0.0.1"},
                   {"XDG_DOCUMENTS_DIR=" + serverDocs.string()}, serverDocs / "console.txt");
    ASSERT_TRUE(WaitForServerAnswer(port));

    // One after another, each joined before the next starts: the server numbers the players
    // in joining order, so client i plays player i.
    Client clients[4];
    for (int i = 0; i < 4; ++i) {
        clients[i].documents = root.Path() / ("client" + std::to_string(i));
        clients[i].Start({"-connect", "-discover", "127.0.0.1", "-port", std::to_string(port)});
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(WaitFor([&] { return Joined(ReadIfPresent(serverDocs / "console.txt")) > i; }, 30000))
            << "client " << i << " did not join:\n" << clients[i].Log();
    }
    const auto allReached = [&clients](uint32_t step) {
        return std::all_of(std::begin(clients), std::end(clients),
                           [step](const Client& c) { return LastStep(c.Log()) >= step; });
    };
    ASSERT_TRUE(WaitFor([&] { return allReached(60); }, 30000)) << "the four clients did not start a game:\n"
                                                              << clients[0].Log();
    Phase(started, "joined and playing");
    std::vector<std::unique_ptr<Program>> drivers;
    for (int i = 0; i < 4; ++i)
        drivers.push_back(Drive(clients[i], Script(i)));
    for (auto& driver : drivers)
        EXPECT_EQ(driver->Wait(80000), 0) << "xdotool";
    Phase(started, "scripted input done");
    ASSERT_TRUE(WaitFor([&] { return allReached(kLastStep); }, 60000)) << clients[0].Log().substr(0, 4000);
    Phase(started, "a minute of game time played");

    for (Client& client : clients)
        EXPECT_EQ(client.program->Stop(), 0) << client.documents;
    EXPECT_EQ(server.Stop(), 0) << ReadIfPresent(serverDocs / "Hexes and Halls" / "ServerLog.txt");
    const uint32_t played = Platform::NowMs();

    // The four worlds at every step they all logged.
    std::string problem;
    const std::map<uint32_t, std::string> first = StateHashes(clients[0].Log(), problem);
    EXPECT_EQ(problem, "");
    EXPECT_GE(first.size(), kLastStep / 60);
    for (int i = 1; i < 4; ++i) {
        SCOPED_TRACE("client " + std::to_string(i));
        const std::map<uint32_t, std::string> other = StateHashes(clients[i].Log(), problem);
        EXPECT_EQ(problem, "");
        int common = 0;
        for (const auto& [step, hash] : other) {
            const auto found = first.find(step);
            if (found == first.end())
                continue;
            ++common;
            EXPECT_EQ(hash, found->second) << "worlds differ at step " << step;
        }
        EXPECT_GE(common, static_cast<int>(kLastStep / 60));
    }

    // What the players did happened in the world (every client logs every entity made).
    const std::string log = clients[0].Log();
    EXPECT_GE(CountCreated(log, "BoltMissile"), 4) << "bolts";
    EXPECT_GE(CountCreated(log, "FireballMissile"), 4) << "fireballs";
    // An action shows its icon over the crate being smashed, or the hero's "nothing here"
    // sign when a grunt, a stun or a death kept it from the crate.
    EXPECT_GE(CountCreated(log, "ActionIcon") + CountCreated(log, "NoActionIndicator"), 2) << "actions";
    std::printf("[ counts ] bolts %d, fireballs %d, crate actions %d, empty actions %d, pick-ups %d, deaths %d\n",
                CountCreated(log, "BoltMissile"), CountCreated(log, "FireballMissile"), CountCreated(log, "ActionIcon"),
                CountCreated(log, "NoActionIndicator"), CountLines(log, "collected"), CountCreated(log, "HeroCorpse"));
    EXPECT_GE(CountLines(log, "collected"), 1) << "a pick-up";
    EXPECT_GE(CountCreated(log, "HeroCorpse"), 1) << "a death";
    EXPECT_GE(CountCreated(log, "Hero"), 5) << "a respawn after the four heroes of the start";

    // The fifth run plays client 0's recording back on the level the server chose.
    const fs::path replay = root.Path() / "recorded.replay";
    fs::copy_file(clients[0].DataFolder() / "lastgame.replay", replay);
    Client player;
    player.documents = root.Path() / "replayer";
    player.Start({"-nomenu", "-level", "Levels/Level1.txt", "-replay", replay.string()});
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(WaitFor([&] { return LastStep(player.Log()) >= 60; }, 30000)) << player.Log();
    // Keypad plus: the replay runs at five times the speed; the steps stay the same.
    EXPECT_EQ(Drive(player, {"mousemove", "512", "384", "key", "--repeat", "16", "--delay", "30", "KP_Add"})->Wait(30000),
              0);
    const uint32_t lastRecorded = first.empty() ? 0 : first.rbegin()->first;
    EXPECT_TRUE(WaitFor([&] { return LastStep(player.Log()) >= lastRecorded; }, 60000)) << LastStep(player.Log());
    EXPECT_EQ(player.program->Stop(), 0);
    const std::map<uint32_t, std::string> replayed = StateHashes(player.Log(), problem);
    EXPECT_EQ(problem, "");
    for (const auto& [step, hash] : first) {
        const auto found = replayed.find(step);
        ASSERT_NE(found, replayed.end()) << "the replay logged no hash at step " << step;
        EXPECT_EQ(found->second, hash) << "the replay differs at step " << step;
    }

    for (const Client* client : {&clients[0], &clients[1], &clients[2], &clients[3], &player})
        EXPECT_EQ(Troubles(client->Log() + client->Errors()), "") << client->documents;
    EXPECT_EQ(Troubles(ReadIfPresent(serverDocs / "Hexes and Halls" / "ServerLog.txt")), "");
    Phase(started, "replay played");
    std::printf("[ timing ] four players %.1f s, replay %.1f s\n", (played - started) / 1000.0,
                (Platform::NowMs() - played) / 1000.0);
}

} // namespace
