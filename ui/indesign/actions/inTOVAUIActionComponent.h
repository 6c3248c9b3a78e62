// The plug-in's main and context menu actions. Before a menu shows the host
// asks for the state (and some texts) of each action; a pick performs it.
// Every action is one row of a table: its number, the rule that enables and
// names it, and what it does.
#pragma once

#include "host/ui/Actions.h"

#include <cstdint>
#include <string>

class inTOVAUIActionComponent : public host::CActionComponent {
public:
    explicit inTOVAUIActionComponent(host::Boss* boss) : host::CActionComponent(boss) {}

    void UpdateActionStates(host::IActiveContext* context, host::IActionStateList* list, host::PMPoint mousePoint,
                            host::IPMUnknown* widget) override;
    void DoAction(host::IActiveContext* context, host::ActionID action, host::PMPoint mousePoint,
                  host::IPMUnknown* widget) override;

    // The convert mode: true converts into tags, false into a product
    // template; the last menu update decides it for the next conversion.
    bool isTagsMode() const { return fTagsMode; }
    void setTagsMode(bool tags) { fTagsMode = tags; }

private:
    bool fTagsMode = true;
};

namespace inTOVAUIActions {
// The plug-in prefix of the action numbers, and the class whose action
// component performs them.
inline constexpr uint32_t kPrefix = 0xa7b00;
inline constexpr uint32_t kComponentBoss = 0xa7b0f;

// Runs a script through the host's script runner and answers "OK", the
// first value the script returned, or what failed.
std::wstring handleScript(const std::wstring& script);
}  // namespace inTOVAUIActions
