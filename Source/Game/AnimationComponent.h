// The clips of a skinned model played for one entity. The renderer advances it once per
// rendered frame and poses the skeleton from its current clip and time; movement, combat,
// actions and power-ups switch clips by animation type. Cosmetic: it never feeds game state,
// and its complete message has no handler in the game rules.
#pragma once

#include "Game/AnimationPlayback.h"
#include "Game/Component.h"
#include "Graphics/RenderSeams.h"

#include <string>

class AnimationDataSet;
class AnimationDef;

class AnimationComponent : public Component, public IAnimationComponent {
public:
    // The factory that animation definitions use as their create function.
    static Component* Create();

    void OnDestroy(bool silent) override;
    // Definition, owner, then into the renderer's per-frame list.
    void Initialize(Entity* owner, ComponentDef* def) override;
    // Needs the owner's render component to draw a skinned model with animation: cuts the
    // definition's clips (each name once per model) and makes the default clip current.
    void PostInit() override;
    // Move and action power-ups scale the speed factors; a disable power-up stuns.
    void HandleMessage(IMessage* msg) override;
    ComponentType GetType() const override { return CT_ANIMATION; }

    // One rendered frame of dt seconds. A play-once clip that ends chains to its follow-up and
    // sends AnimationCompleteMsg with the type now current.
    void Update(float dt) override;

    // Does not rewind the current clip; asserts that the clip exists.
    void PlayClip(const std::string& name);
    void PlayFollowUpClip();

    // What the skinned draw reads: the current clip's key indices and its time. Before a clip
    // is current (a component whose model failed its checks) an empty state.
    const ClipState& GetCurrentClip() const override;
    float GetClipTime() const override { return m_playback.GetTime(); }
    int GetCurrentType() const { return m_playback.GetCurrentType(); }
    const AnimationPlayback& GetPlayback() const { return m_playback; }
    AnimationDataSet* GetAnimationDataSet() const { return m_animationDataSet; }

private:
    // value multiplies on apply and divides on removal; a value that is not a positive
    // number is refused with a log line, so the factor stays restorable.
    void ScaleFactor(int type, float value, bool apply);

    AnimationDef* m_animationDef = nullptr;
    float m_speed = 1.0f;  // the definition's, kept as it was given
    AnimationDataSet* m_animationDataSet = nullptr;  // the model's
    AnimationPlayback m_playback;
    ClipState m_noClip;
};
