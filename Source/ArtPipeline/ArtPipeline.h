// ArtPipeline: model files read into memory (mesh, skeleton, whole animation), the named clips
// cut from the animation, the pose evaluation of a skeleton, pictures decoded into packed
// pixel rows and the owning name cache of resources. No GL: uploads live with the renderer.
#pragma once

#include "ArtPipeline/AnimationData.h"
#include "ArtPipeline/ImageData.h"
#include "ArtPipeline/ModelData.h"
#include "ArtPipeline/ModelFormat.h"
#include "ArtPipeline/ModelMesh.h"
#include "ArtPipeline/ResourceCache.h"
#include "ArtPipeline/Skeleton.h"
