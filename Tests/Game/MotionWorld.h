// Shared by the body and movement tests: a headless world in a temporary folder with a
// recording Core, GameLogic with its level grid and design read from texts, Physics, and the
// real component classes. Steps run the state systems in the Core's order.
#pragma once

#include "Base/GameObj.h"
#include "Base/Process.h"
#include "Game/ComponentFactories.h"
#include "Game/Design.h"
#include "Game/Entity.h"
#include "Game/GameLogic.h"
#include "Game/GameSession.h"
#include "Game/Level.h"
#include "Game/Player.h"
#include "Physics/Physics.h"
#include "Support/BitHash.h"
#include "Support/RecordingCore.h"
#include "Support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

constexpr float kStepDt = 0.016666668f;

// One local player and a fixed level file.
class OnePlayerSession : public IGameSession {
public:
    int GetPlayerCount() const override { return 1; }
    std::string GetPlayerName(int) const override { return "Tester"; }
    int GetLocalPlayerIndex() const override { return 0; }
    std::string GetLevelFileName() const override { return m_levelFile; }
    void SetLevelFile(const std::string& file) override { m_levelFile = file; }
    void RequestRestart() override {}

private:
    std::string m_levelFile;
};

class MotionWorld : public ::testing::Test {
public:
    void SetUp() override {
        m_oldFolder = std::filesystem::current_path();
        std::filesystem::current_path(m_folder.Path());
        std::filesystem::create_directories(m_folder.Path() / "Levels");
        m_session.SetLevelFile("Levels/Test.txt");
    }

    void TearDown() override {
        Stop();
        std::filesystem::current_path(m_oldFolder);
        EXPECT_EQ(GameObj::GetLiveCount(), 0);
    }

    // An empty level of sizeX by sizeY tiles of tileSize world units and a design read from
    // text. The component classes are installed after the level is populated, so tests place
    // their entities with Spawn.
    void Start(const std::string& design, int sizeX = 10, int sizeY = 10, int tileSize = 1) {
        WriteWholeFile(m_folder.Path() / "design.txt", design);
        WriteWholeFile(m_folder.Path() / "Levels/Test.txt",
                       "[INFO]\nmapsizex = " + std::to_string(sizeX) + "\nmapsizey = " + std::to_string(sizeY) +
                           "\ntilesize = " + std::to_string(tileSize) + "\n");
        GameLogicServices services;
        services.session = &m_session;
        m_logic = GameLogic::Create(services);
        m_physics = Physics::Create();
        Core& core = m_core.GetCore();
        core.m_stateSystems.push_back(m_logic);
        core.m_stateSystems.push_back(m_physics);
        m_logic->Initialize();
        InstallComponentFactories(*g_design);
    }

    // The world ends as the Core ends it: one last step, then the systems from the back.
    void Stop() {
        if (!m_logic)
            return;
        Core& core = m_core.GetCore();
        core.m_stateSystems.resize(1);
        m_logic->Update(0.0f);
        delete m_logic;
        delete m_physics;
        m_logic = nullptr;
        m_physics = nullptr;
    }

    Entity* Spawn(const std::string& defName, glm::vec2 position, Player* owner = nullptr) {
        EntityDef* def = g_design->GetEntityDef(defName);
        EXPECT_NE(def, nullptr) << defName;
        return Entity::Create(def, owner ? owner : g_neutralPlayer, position);
    }

    void Step(int count = 1) {
        for (int i = 0; i < count; ++i) {
            m_logic->Update(kStepDt);
            m_physics->Update(kStepDt);
        }
    }

    template <class T>
    void Send(T msg) {
        m_core.GetCore().SendMessage(&msg);
    }

    size_t ProcessCount() const {
        return m_logic->m_processes->GetActiveCount() + m_logic->m_processes->GetPendingCount();
    }

    // Every live entity's position and rotation, in id order.
    static uint64_t WorldHash() {
        BitHash hash;
        for (const auto& entry : g_entities) {
            const glm::vec2& p = entry.second->GetPosition();
            for (float f : {p.x, p.y, entry.second->GetRotation()})
                hash.Add(f);
        }
        return hash.Get();
    }

    TempFolder m_folder;
    std::filesystem::path m_oldFolder;
    RecordingCore m_core;
    OnePlayerSession m_session;
    GameLogic* m_logic = nullptr;
    Physics* m_physics = nullptr;
};
