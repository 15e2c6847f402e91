// The sprite-sheet frame of an entity's picture: the component only carries its definition,
// whose frame the drawing side reads.
#pragma once

#include "Game/Component.h"

class SpriteAnimationDef;

class SpriteAnimationComponent : public Component {
public:
    // The factory that sprite animation definitions use as their create function.
    static Component* Create();

    void SetDef(ComponentDef* def) override;
    ComponentType GetType() const override { return CT_SPRITEANIMATION; }

    SpriteAnimationDef* GetSpriteAnimationDef() const { return m_spriteDef; }

private:
    SpriteAnimationDef* m_spriteDef = nullptr;
};
