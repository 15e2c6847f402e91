// ArtPipeline: model files read into memory (mesh, skeleton, whole animation), the named clips
// cut from the animation and the pose evaluation of a skeleton. Pure code: the GPU side of
// models lives with the renderer.
#pragma once

#include "ArtPipeline/AnimationData.h"
#include "ArtPipeline/ModelData.h"
#include "ArtPipeline/ModelFormat.h"
#include "ArtPipeline/ModelMesh.h"
#include "ArtPipeline/Skeleton.h"
