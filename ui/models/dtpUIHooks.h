// What the facade and the task and link models ask of the UI plug-in's
// panels, trees and dialogs. Each call below forwards, under the name the
// panels will carry, to one replaceable hook object; its defaults do nothing
// and answer empty, so the models run without any panel. The UI plug-in
// installs its panels' object, tests install a recorder.
#pragma once

#include "logic/core/dtpInstallable.h"

#include <string>
#include <vector>

class dtpObjectDetail;
class dtpTOVADocDataHolder;
class dtpTOVAObjectRef;

class dtpUIHooks : public dtpInstallable<dtpUIHooks> {
public:
    virtual ~dtpUIHooks();

    virtual void chooseContextVersion();
    virtual bool openDocument(const dtpObjectDetail& object);
    virtual void gotoObjectInStructureTree(const std::vector<dtpObjectDetail>& path);
    virtual void gotoObjectInPublicationView(const std::vector<dtpObjectDetail>& path);
    // The structure tree's selected object and its user type; both untouched
    // when nothing is selected.
    virtual void getSelectedStructureObject(dtpTOVAObjectRef& object, std::wstring& userType);
    // The publication view's selected object; empty when none.
    virtual dtpTOVAObjectRef getSelectedPublicationObject();
    // The front document's data; false without a front document or data.
    virtual bool getFrontDocumentData(dtpTOVADocDataHolder& data);

    // The installed hooks, or the neutral ones.
    static dtpUIHooks& current();
};

using dtpScopedUIHooks = dtpScopedInstall<dtpUIHooks>;

namespace indtpUIDTPAdaptor {
void chooseContextVersion();
bool openDocument(const dtpObjectDetail& object);
}  // namespace indtpUIDTPAdaptor

namespace inTOVATreeViewUtils {
// Opens the structure tree and reveals the object at the end of the path (top first).
void gotoObject(const std::vector<dtpObjectDetail>& path);
void getSelectedObject(dtpTOVAObjectRef& object, std::wstring& userType);
}  // namespace inTOVATreeViewUtils

namespace inTOVAPublicationViewUtils {
void gotoObject(const std::vector<dtpObjectDetail>& path);
dtpTOVAObjectRef getSelectedObjectLink();
}  // namespace inTOVAPublicationViewUtils

// The front document's data holder.
bool getFrontDocDataHolder(dtpTOVADocDataHolder& data);
