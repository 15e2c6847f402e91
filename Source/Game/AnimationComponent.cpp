// Animation components: the clips of the owner's skinned model, their playback per rendered
// frame and the clip switches of power-ups.
#include "Game/AnimationComponent.h"

#include "Base/Assert.h"
#include "Base/Log.h"
#include "Game/ComponentDefs.h"
#include "Game/Entity.h"
#include "Game/RenderComponent.h"
#include "Graphics/Graphics.h"
#include "Graphics/Model.h"
#include "Main/Core.h"
#include "Main/Messages.h"

#include <cmath>

// Connects a skinned model's clips to a per-entity playback. Initialize enters the graphics
// system's list, then PostInit cuts the clips, hands them to the playback and starts the default
// one; before that Update finds no current clip and does nothing. From there Update feeds frame
// time in and reports finished clips, while HandleMessage changes speed factors or switches to and
// from the stun clip. The playback keeps pointers into the model's data set rather than copies of
// the keys.
static_assert(AnimationPlayback::kTypeCount == NUM_ANIMATION_TYPES, "one speed factor per animation type");

namespace {

// Without a graphics system (a world run headless) nothing advances the clips.
void JoinAnimationList(AnimationComponent* component) {
    if (g_graphics)
        g_graphics->AddAnimationComponent(component);
}

void LeaveAnimationList(AnimationComponent* component) {
    if (g_graphics)
        g_graphics->RemoveAnimationComponent(component);
}

std::vector<ClipDefinition> ClipDefinitions(const AnimationDef& def) {
    std::vector<ClipDefinition> out;
    out.reserve(def.filmClips.size());
    for (const FilmClip& clip : def.filmClips) {
        ClipDefinition d;
        d.name = clip.m_name;
        d.startFrame = clip.m_start;
        d.endFrame = clip.m_end;
        d.mode = clip.m_mode;
        d.playTime = clip.m_playTime;
        d.next = clip.m_next;
        d.animationType = clip.m_type;
        out.push_back(d);
    }
    return out;
}

} // namespace

Component* AnimationComponent::Create() {
    return new AnimationComponent();
}

// Pairs with the join in Initialize, which gave the graphics system this object's raw pointer.
void AnimationComponent::OnDestroy(bool silent) {
    (void)silent;
    LeaveAnimationList(this);
}

void AnimationComponent::Initialize(Entity* owner, ComponentDef* def) {
    // The static_cast below checks nothing itself, so the type tag has to match first.
    QASSERT(def && def->type == CT_ANIMATION);
    m_animationDef = static_cast<AnimationDef*>(def);
    m_speed = m_animationDef->m_speed;
    Component::Initialize(owner, def);
    JoinAnimationList(this);
}

void AnimationComponent::PostInit() {
    RenderComponent* render = static_cast<RenderComponent*>(m_owner->GetComponent(CT_RENDER));
    // The dynamic_cast gives null for a renderable that is not a Model, so one null test covers
    // that case and a missing render component.
    Model* model = render ? dynamic_cast<Model*>(render->GetRenderableObject()) : nullptr;
    QASSERT(model);
    if (!model)
        return;
    QASSERT(model->modelType == Model::Skinned && model->m_animationDataSet);
    if (!model->m_animationDataSet)
        return;
    m_animationDataSet = model->m_animationDataSet.get();
    // Cutting comes before SetClips, which builds its states from the clips that the data set
    // holds at that moment.
    m_animationDataSet->SplitClips(ClipDefinitions(*m_animationDef), m_animationDef->m_firstFrame,
                                   m_animationDef->m_lastFrame);
    QASSERT(m_animationDataSet->clips.size() != 0);
    m_playback.SetClips(m_animationDataSet->clips);
    const std::string& first = m_animationDef->startingAnimation[m_animationDef->defaultAnimation];
    QASSERT(first.size());
    QASSERT(m_playback.HasClip(first));
    // StartClip leaves the current type at its initial 0, so the speed factor of type 0 applies
    // until PlayClip makes another clip current.
    if (m_playback.HasClip(first))
        m_playback.StartClip(first);
}

void AnimationComponent::Update(float dt) {
    if (!m_playback.Advance(dt))
        return;
    AnimationCompleteMsg msg;
    // Advance has already chained by now, so this is the follow-up's type, or the finished clip's
    // own when it names none.
    msg.m_animation = m_playback.GetCurrentType();
    msg.m_animEntityId = m_owner->GetId();
    if (g_core)
        g_core->SendMessage(&msg);
}

const ClipState& AnimationComponent::GetCurrentClip() const {
    const ClipState* current = m_playback.GetCurrentState();
    // The fallback is a member, not a temporary, because the caller receives a reference.
    return current ? *current : m_noClip;
}

void AnimationComponent::PlayClip(const std::string& name) {
    m_playback.PlayClip(name);
}

void AnimationComponent::PlayFollowUpClip() {
    m_playback.PlayFollowUpClip();
}

void AnimationComponent::ScaleFactor(int type, float value, bool apply) {
    // Written as a negated comparison so that NaN is refused too. The same test runs on apply and
    // removal, so a refused value is skipped both times. A value of 1.5 takes a factor from 1.0 to
    // 1.5 and back; a 0 would make it 0, and removal would then divide 0 by 0.
    if (!(value > 0.0f) || !std::isfinite(value)) {
        Log("Animation %s: power-up speed value %f is not a positive number, ignored", m_animationDef->name.c_str(),
            double(value));
        return;
    }
    if (apply)
        m_playback.m_speedFactors[type] *= value;
    else
        m_playback.m_speedFactors[type] /= value;
}

void AnimationComponent::HandleMessage(IMessage* msg) {
    if (msg->type != MSG_APPLY_POWERUP)
        return;
    const ApplyPowerupMsg* powerup = static_cast<const ApplyPowerupMsg*>(msg);
    const PowerupInfo* info = powerup->m_info;
    if (!info)
        return;
    const bool apply = powerup->m_apply != 0;
    switch (info->m_type) {
    case PU_MOVE:
        ScaleFactor(ANIM_MOVE, info->m_maxSpeedBoost, apply);
        break;
    case PU_ACTION:
        // One boost covers three types: with 2.0 attack, special and action clips run twice as
        // fast, while move clips keep their factor.
        ScaleFactor(ANIM_ATTACK, info->m_speedBoost, apply);
        ScaleFactor(ANIM_SPECIAL, info->m_speedBoost, apply);
        ScaleFactor(ANIM_ACTION, info->m_speedBoost, apply);
        break;
    case PU_DISABLE:
        // An entity already in a stun clip is left alone, and an empty clip name is skipped
        // because PlayClip asserts on a name it cannot find. Removal goes by the current type, so
        // a clip switched to in the meantime is not interrupted.
        if (apply && m_playback.GetCurrentType() != ANIM_STUN && !m_animationDef->startingAnimation[ANIM_STUN].empty())
            m_playback.PlayClip(m_animationDef->startingAnimation[ANIM_STUN]);
        else if (!apply && m_playback.GetCurrentType() == ANIM_STUN)
            m_playback.PlayFollowUpClip();
        break;
    default:
        break;
    }
}
