// The HUD's Lua interface: the class "UIElement" (non-owning handles to the HUD elements), the
// global functions that make and find elements, read the heroes' bars, place buff icons, set
// the weapon icon and drive the minimap, and the corner and bar constants. Registered into every
// Lua state, the level editor's too: there is no HUD there, and every function then does
// nothing and answers 0 or nil.
#pragma once

#include <memory>

class IUIElementScript;
class ScriptCall;
class ScriptRegistry;

// The Lua class of element handles.
constexpr const char* UI_ELEMENT_CLASS = "UIElement";

// The registration hook the composition root hands to the Lua state manager.
void RegisterUserInterfaceScript(ScriptRegistry& registry);

// The element script of the table that is argument index of a script's call: its Initialize,
// UIUpdate and UIAction functions. A table whose "Initialize" is nil raises the Lua error
// "UI must have Initialize function" in the calling script; any other value that is not a
// function is ignored.
[[nodiscard]] std::unique_ptr<IUIElementScript> ReadElementScript(const ScriptCall& call, int index);
