// The sixteen built-in shader programs: their folders and files under "Shaders/", the
// uniform ids each registers, and the build order the resource manager follows.
#pragma once

#include "Graphics/GLSLShader.h"

#include <string>
#include <vector>

struct ShaderProgramDef {
    std::string name;
    std::string folder;          // below "Shaders/"; spelled exactly (the font's is "fontShader")
    std::string vertexFile;
    std::string fragmentFile;
    std::vector<UniformId> uniforms;
};

// In build order.
const std::vector<ShaderProgramDef>& BuiltInShaderPrograms();

// The folder that holds the program folders, relative to the working directory.
inline const char* ShaderRootFolder() { return "Shaders"; }

// Loads the program from shaderRoot/folder/ and registers its uniforms.
void LoadShaderProgram(GLSLShader& shader, const ShaderProgramDef& def,
                       const std::string& shaderRoot);
