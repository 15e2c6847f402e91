// The one slot the graphics system fills for the drawing components.
#include "Game/ComponentRenderer.h"

namespace {

IComponentRenderer* s_renderer = nullptr;

} // namespace

void SetComponentRenderer(IComponentRenderer* renderer) {
    s_renderer = renderer;
}

IComponentRenderer* GetComponentRenderer() {
    return s_renderer;
}
