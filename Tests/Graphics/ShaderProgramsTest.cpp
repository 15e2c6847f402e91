// Shader records and the built-in program table without a GL context: uniform names, file
// reading, lookups and the shipped program files on disk.
#include "Graphics/GLSLShader.h"
#include "Graphics/ShaderPrograms.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

namespace {

// The position of a name in the table is the numeric value of its UniformId, so the rows must stay
// in the order of the ids: entry 0 is "projMatrix" and entry 27 is "animation".
TEST(GLSLShaderTest, UniformNamesMatchTheGlslNames) {
    const char* const expected[] = {
        "projMatrix", "modelMatrix", "viewMatrix", "normalMatrix", "viewInvMatrix", "MVP",
        "skinningMatrices", "tex", "normalMap", "scaling", "texCoordXScale", "texCoordYScale",
        "light_position", "diffuse_color", "globalAmbient", "light_number", "specular_color",
        "shininess", "alpha", "effect", "BMatrix", "fboTexture", "effectTexture",
        "diffuse_material", "right", "cameraPosition", "tintColor", "animation"};
    // A new id without a name in the table stops the test here, before the loop could index past
    // the end of the array.
    ASSERT_EQ(sizeof(expected) / sizeof(expected[0]), static_cast<size_t>(UNIFORM_COUNT));
    for (int id = 0; id < UNIFORM_COUNT; ++id) {
        SCOPED_TRACE(id);
        EXPECT_EQ(GLSLShader::UniformName(static_cast<UniformId>(id)), expected[id]);
    }
}

// Probes the values just outside both ends of the range, -1 and UNIFORM_COUNT. The call runs in a
// child process that has to exit with code 1; the empty pattern accepts whatever it prints.
TEST(GLSLShaderDeathTest, UnknownUniformIdIsFatal) {
    for (int id : {-1, static_cast<int>(UNIFORM_COUNT)}) {
        SCOPED_TRACE(id);
        EXPECT_EXIT((void)GLSLShader::UniformName(static_cast<UniformId>(id)),
                    ::testing::ExitedWithCode(1), "");
    }
}

// Nothing is registered on a fresh shader, so the first and the last id both give -1, the location
// OpenGL ignores when a uniform is set.
TEST(GLSLShaderTest, UnregisteredUniformIsMinusOne) {
    GLSLShader shader;
    EXPECT_EQ(shader.GetUniform(UNIFORM_PROJ_MATRIX), -1);
    EXPECT_EQ(shader.GetUniform(UNIFORM_ANIMATION), -1);
    EXPECT_EQ(shader.RegisteredUniformCount(), 0u);
    // Values outside the ids have no location either, and are not read beyond the table.
    for (int id : {-1, static_cast<int>(UNIFORM_COUNT), 1000}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(shader.GetUniform(static_cast<UniformId>(id)), -1);
    }
}

class LoadFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The running test's name is part of the folder name, so tests of this fixture that run in
        // parallel don't remove each other's files.
        m_dir = std::filesystem::temp_directory_path() /
                ("quill_glsl_" + std::string(
                     ::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }
    std::string Write(const std::string& name, const std::string& text) {
        const std::filesystem::path p = m_dir / name;
        // Binary mode keeps "\n" as one byte on Windows too. The temporary stream closes at the
        // end of the statement, so the text is on disk before the path is returned.
        std::ofstream(p, std::ios::binary) << text;
        return p.string();
    }
    std::filesystem::path m_dir;
};

// Text after the last newline counts as a line even when it is empty: "a\nb\n" holds "a", "b" and
// "", which gives "a\nb\n\n", and an empty file gives a single "\n".
TEST_F(LoadFileTest, EachLineGetsANewlineAndAFinalNewlineOneMore) {
    struct Row { const char* text; const char* expected; };
    const Row rows[] = {
        {"a\nb", "a\nb\n"},
        {"a\nb\n", "a\nb\n\n"},
        {"", "\n"},
        {"void main() {}\n", "void main() {}\n\n"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(GLSLShader::LoadFile(Write("f.glsl", r.text)), r.expected);
    }
}

TEST_F(LoadFileTest, MissingFileGivesEmptyTextAndAStderrLine) {
    const std::string path = (m_dir / "missing.glsl").string();
    ::testing::internal::CaptureStderr();
    const std::string text = GLSLShader::LoadFile(path);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(text, "");
    EXPECT_EQ(err, "Failed to load file:" + path + "\n");
}

TEST(ShaderProgramsTest, SixteenProgramsWithTheirFilesShipped) {
    const std::vector<ShaderProgramDef>& programs = BuiltInShaderPrograms();
    ASSERT_EQ(programs.size(), 16u);
    EXPECT_EQ(programs.front().name, "StaticModelShader");
    EXPECT_EQ(programs.back().name, "BillBoardShader");
    std::set<std::string> names;
    const std::filesystem::path root = std::filesystem::path(QUILL_DATA_ROOT) / ShaderRootFolder();
    for (const ShaderProgramDef& def : programs) {
        SCOPED_TRACE(def.name);
        names.insert(def.name);
        // FontShader is the one program whose folder is spelled differently from its name, which
        // matters on case-sensitive file systems.
        const std::string expectedFolder = def.name == "FontShader" ? "fontShader" : def.name;
        EXPECT_EQ(def.folder, expectedFolder);
        EXPECT_TRUE(std::filesystem::is_regular_file(root / def.folder / def.vertexFile));
        EXPECT_TRUE(std::filesystem::is_regular_file(root / def.folder / def.fragmentFile));
        // A uniform listed twice would make the set smaller than the list.
        std::set<UniformId> unique(def.uniforms.begin(), def.uniforms.end());
        EXPECT_EQ(unique.size(), def.uniforms.size());
        EXPECT_EQ(unique.count(UNIFORM_RIGHT) + unique.count(UNIFORM_CAMERA_POSITION), 0u);
    }
    EXPECT_EQ(names.size(), 16u);
    // Spot checks of registered sets against the ids the passes send.
    EXPECT_EQ(programs[0].uniforms.size(), 20u);   // 0-4, 7-19, 22, 26
    // The expected size is the sum of the id ranges: 0-4 gives 5, 6-18 gives 13 and 26 gives 1, so
    // 19.
    EXPECT_EQ(programs[1].uniforms.size(), 19u);   // 0-4, 6-18, 26
    EXPECT_EQ(programs[2].uniforms.size(), 22u);   // 0-4, 7-22, 26
    EXPECT_EQ(programs[6].uniforms.size(), 11u);   // 0-3, 12, 13, 15-18, 23
    EXPECT_EQ(programs[13].uniforms.back(), UNIFORM_ANIMATION);
}

} // namespace
