// The renderer as the drawing components see it: render components join and leave its draw
// list, animation components its per-frame list. The graphics system installs itself when
// it starts and removes itself when it ends; without one (a world without graphics, most
// tests) the components register nowhere.
#pragma once

class AnimationComponent;
class RenderComponent;

class IComponentRenderer {
public:
    // add true inserts, false erases every occurrence.
    virtual void RegisterRenderComponent(bool add, RenderComponent* component) = 0;
    virtual void RegisterAnimationComponent(bool add, AnimationComponent* component) = 0;

protected:
    ~IComponentRenderer() = default;
};

void SetComponentRenderer(IComponentRenderer* renderer);
// Null while no graphics system runs.
IComponentRenderer* GetComponentRenderer();
