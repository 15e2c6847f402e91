// Sprite animation components: the typed definition and nothing else.
#include "Game/SpriteAnimationComponent.h"

#include "Base/Assert.h"
#include "Game/ComponentDefs.h"

Component* SpriteAnimationComponent::Create() {
    return new SpriteAnimationComponent();
}

void SpriteAnimationComponent::SetDef(ComponentDef* def) {
    QASSERT(def && def->type == CT_SPRITEANIMATION);
    m_spriteDef = static_cast<SpriteAnimationDef*>(def);
    Component::SetDef(def);
}
