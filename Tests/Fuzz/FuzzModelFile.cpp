// Fuzz target: model file bytes through the model reader, as the resource cache loads them.
#include "ArtPipeline/ModelData.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    std::unique_ptr<ModelData> model = ModelData::Read(data, size, "fuzz.bin", &error);
    // An accepted model must be whole: a skinned one holds its animation, and a refusal says why.
    if (model && model->modelType == ModelData::Skinned &&
        (!model->m_animationDataSet || !model->m_animationDataSet->wholeAnimation))
        __builtin_trap();
    if (!model && error.empty())
        __builtin_trap();
    return 0;
}
