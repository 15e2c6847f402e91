// Model loading before any GL: what the GPU model takes from a model file, and the files it
// refuses (no mesh, unreadable, not a model file).
#include "Graphics/Model.h"
#include "ArtPipeline/ModelFileBytes.h"
#include "Support/LogCapture.h"
#include "Support/TestFiles.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One static triangle: positions, normal +z, uvs (0,0), (1,0), (0,1).
FileBytes TriangleMesh() {
    FileBytes mesh;
    // Three indices 0, 1, 2 come before the vertices. With eight floats for each of the three
    // corners, the mesh is 24 + 96 = 120 bytes.
    mesh.I32(0).U32(3).U32(0).U32(1).U32(2).U32(3);
    const float corners[3][2] = {{0, 0}, {1, 0}, {0, 1}};
    for (const auto& c : corners)
        mesh.Floats({c[0], c[1], 0.0f, 0.0f, 0.0f, 1.0f, c[0], c[1]});
    return mesh;
}

void WriteBytes(const std::filesystem::path& file, const FileBytes& bytes) {
    // The size is passed along because the bytes contain zeros, which would end a plain C string
    // early.
    WriteWholeFile(file, std::string(reinterpret_cast<const char*>(bytes.Data()), bytes.Size()));
}

TEST(ModelTest, LoadTakesTheMeshAndRefusesFilesWithoutOne) {
    TempFolder folder;
    FileBytes staticFile;
    staticFile.Raw("2mbk").U32(136).Chunk("hsem", TriangleMesh()).U32(0).U32(0);
    WriteBytes(folder.Path() / "triangle.bin", staticFile);
    FileBytes empty;
    empty.Raw("2mbk").U32(0);
    WriteBytes(folder.Path() / "empty.bin", empty);
    FileBytes notModel;
    // The chunk is the same as in the good file, but nothing precedes it, so the refusal can only
    // come from the absent container start.
    notModel.Chunk("hsem", TriangleMesh());
    WriteBytes(folder.Path() / "headless.bin", notModel);

    std::unique_ptr<Model> model = Model::Load((folder.Path() / "triangle.bin").string());
    ASSERT_TRUE(model);
    EXPECT_EQ(model->modelType, Model::Static);
    // Eight floats in the file make 32 bytes, so a loaded vertex is 12 bytes larger than a stored
    // one.
    EXPECT_EQ(model->VertexStride(), 44u);
    EXPECT_EQ(model->m_animationDataSet, nullptr);
    ASSERT_TRUE(model->mesh);
    EXPECT_EQ(model->mesh->indexCount, 3u);
    // The file carries no tangent, so loading has to derive it. Here u grows from 0 to 1 along +x,
    // which makes the tangent's x component 1.
    EXPECT_FLOAT_EQ(model->mesh->staticVertices[0].tangent[0], 1.0f);
    EXPECT_EQ(model->GetVertexArray(), 0u);  // nothing on the GPU before Init

    // Capturing starts after the successful load, so the log searched below holds nothing from it.
    LogCapture log;
    struct Row {
        const char* name;
        const char* file;
        const char* logged;
    };
    const Row rows[] = {{"container only", "empty.bin", "holds no mesh chunk"},
                        {"no container", "headless.bin", "container"},
                        {"missing", "missing.bin", "missing.bin"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Model::Load((folder.Path() / row.file).string()), nullptr);
        EXPECT_NE(log.Text().find(row.logged), std::string::npos) << log.Text();
    }
}

} // namespace
