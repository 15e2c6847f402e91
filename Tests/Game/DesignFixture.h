// Shared by the design tests: a resource recorder standing in for the resource manager, and a
// fixture that loads design snippets and checks that malformed ones stop with their message.
#pragma once

#include "Game/ComponentDefs.h"
#include "Base/Base.h"
#include "Base/TextSerializer.h"
#include "Game/Game.h"
#include "Support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace glm {
// Readable failures for the vectors the definitions hold.
inline void PrintTo(const vec2& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ")"; }
// GoogleTest finds PrintTo through the namespace of the argument's type, so these overloads have
// to stay inside glm.
inline void PrintTo(const ivec2& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ")"; }
inline void PrintTo(const vec3& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ", " << v.z << ")"; }
} // namespace glm

// Records every request and hands out tokens that know their names; counts the materials
// still alive.
class RecordingResources : public IDesignResources {
public:
    // Serves both as the record of a request and as the object behind each Material pointer handed
    // out. It is filled by position, so the order of the fields must match the list in
    // CreateMaterial.
    struct MaterialCall {
        std::string model, diffuse, shader, normal;
        glm::vec3 colour;
        std::string effect;
    };

    Material* CreateMaterial(const std::string& modelName, const std::string& diffuseName,
                             const std::string& shaderName, const std::string& normalName,
                             const glm::vec3& colour, const std::string& effectName) override {
        m_materials.push_back({modelName, diffuseName, shaderName, normalName, colour, effectName});
        ++m_liveMaterials;
        // The token is a separate heap copy, because the elements of m_materials move when the
        // vector grows.
        return reinterpret_cast<Material*>(new MaterialCall(m_materials.back()));
    }
    // Takes only pointers from CreateMaterial or CloneMaterial, and each one once. The cast back
    // lets delete free the type that was really allocated.
    void DestroyMaterial(Material* material) override {
        --m_liveMaterials;
        delete reinterpret_cast<MaterialCall*>(material);
    }
    Texture* GetTexture(const std::string& name) override {
        m_textures.push_back(name);
        // An empty name is recorded but gives no texture. GetShader makes no such exception and
        // returns a token even then.
        return name.empty() ? nullptr : reinterpret_cast<Texture*>(Token(name));
    }
    GLSLShader* GetShader(const std::string& name) override {
        m_shaders.push_back(name);
        return reinterpret_cast<GLSLShader*>(Token(name));
    }
    // A clone is counted here but not added to m_materials, so tests can tell it from a material
    // created by name.
    Material* CloneMaterial(const Material* source) override {
        ++m_liveMaterials;
        ++m_clonedMaterials;
        return reinterpret_cast<Material*>(new MaterialCall(*reinterpret_cast<const MaterialCall*>(source)));
    }
    MaterialNames GetMaterialNames(const Material* material) const override {
        const MaterialCall& m = *reinterpret_cast<const MaterialCall*>(material);
        // The effect comes before the colour here, the other way round from MaterialCall.
        return MaterialNames{m.model, m.diffuse, m.shader, m.normal, m.effect, m.colour};
    }
    std::string GetTextureName(const Texture* texture) const override { return NameOf(texture); }
    std::string GetShaderName(const GLSLShader* shader) const override { return NameOf(shader); }

    std::vector<MaterialCall> m_materials;
    std::vector<std::string> m_textures;
    std::vector<std::string> m_shaders;
    int m_liveMaterials = 0;
    int m_clonedMaterials = 0;

private:
    // The same name gives the same pointer each time, so tests can compare pointers to see whether
    // two definitions share a texture. The strings are held through unique_ptr, and the recorder
    // frees them.
    std::string* Token(const std::string& name) {
        std::unique_ptr<std::string>& slot = m_tokens[name];
        if (!slot)
            slot = std::make_unique<std::string>(name);
        return slot.get();
    }
    // Reads the string straight through the pointer, so it must be one that Token made. Null gives
    // an empty name, the reverse of what GetTexture does.
    std::string NameOf(const void* token) const {
        return token ? *static_cast<const std::string*>(token) : std::string();
    }

    std::map<std::string, std::unique_ptr<std::string>> m_tokens;
};

class DesignFixture : public ::testing::Test {
public:
    // Loads text as "design.txt", with level (when given) as "Levels/Test.txt" merged over it.
    void Load(const std::string& text, const std::string* level = nullptr, bool inEditor = false) {
        // Any earlier design ends here, and the pointers taken from it with Def or Entity end with
        // it.
        m_design.reset();
        m_design = std::make_unique<Design>(&m_resources);
        m_design->SetLevelEditor(inEditor);
        TextSerializer file;
        file.Parse("design.txt", text);
        TextSerializer levelFile;
        if (level)
            levelFile.Parse("Levels/Test.txt", *level);
        EXPECT_TRUE(m_design->LoadFrom(file, level ? &levelFile : nullptr));
        file.Close();
        levelFile.Close();
    }

    // The cast is not checked, so T must fit the type of the block. A missing name fails the test
    // and returns null, whereas Entity returns its null without a word.
    template <class T>
    T* Def(const std::string& name) {
        ComponentDef* def = m_design->GetComponentDef(name);
        EXPECT_NE(def, nullptr) << name;
        return static_cast<T*>(def);
    }
    EntityDef* Entity(const std::string& name) { return m_design->GetEntityDef(name); }

    // Loading text must end the program with exit code 1 and log every expected piece.
    void ExpectLoadFails(const std::string& text, const std::vector<std::string>& expected,
                         const std::string* level = nullptr) {
        // The test's name and a counter give each call a folder of its own, so a second call in
        // the same test cannot read the log of the first.
        const std::filesystem::path dir =
            std::filesystem::temp_directory_path() /
            ("quill_design_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
             "_" + std::to_string(++m_deathCount));
        std::filesystem::create_directories(dir);
        const std::string logPath = (dir / "Log.txt").string();
        // The load runs in a child process, so its changes to g_dataFolder, the log and m_design
        // never reach this one. The log file is the only way back for the messages, and it is read
        // before the folder is removed.
        EXPECT_EXIT(
            {
                g_dataFolder = dir.string();
                OpenLog(logPath.c_str());
                Load(text, level);
            },
            ::testing::ExitedWithCode(1), "");
        const std::string log = ReadWholeFile(logPath);
        for (const std::string& piece : expected)
            EXPECT_NE(log.find(piece), std::string::npos) << "missing: " << piece << "\nlog:\n" << log;
        std::filesystem::remove_all(dir);
    }

    void TearDown() override { m_design.reset(); }

    RecordingResources m_resources;
    // Declared after m_resources and therefore destroyed before it, so the design never outlives
    // the resources it was given.
    std::unique_ptr<Design> m_design;
    int m_deathCount = 0;
};
