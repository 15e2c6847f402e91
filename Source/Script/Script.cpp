// The script components' installation on a loaded design.
#include "Script/Script.h"

#include "Game/Design.h"
#include "Script/AIComponent.h"
#include "Script/ScriptComponent.h"

// The design is const, yet its definitions change: GetComponentDefs hands out non-const pointers,
// and create is overwritten in place.
void InstallScriptComponents(const Design& design) {
    for (ComponentDef* def : design.GetComponentDefs()) {
        if (def->type == CT_SCRIPT)
            def->create = &ScriptComponent::Create;
        else if (def->type == CT_AI)
            def->create = &AIComponent::Create;
    }
}
