// What every part of the publication view shares: the tree's selection,
// rebuilding and emptying the tree, showing an object, the names of the
// objects mounted in plan cells, the page a plan is mounted on, reloading
// the planned page view and scrolling documents to a plan's page. The
// panel is looked up afresh on every call; only the name cache lives on.
// The operations the models reach through their hooks (createView,
// emptyTree, gotoObject, getSelectedObjectLink, the name cache) stand in
// ui/models/dtpUIHooks.h; the UI plug-in's hooks answer them from here.
#pragma once

#include "ui/models/dtpPublicationTreeModel.h"
#include "ui/models/dtpUIHooks.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

class dtpObjectDetail;
class dtpTOVAObjectRef;
class IinTOVAPlannedPageData;

namespace inTOVAPublicationViewUtils {
// Widgets of the publication view panel.
constexpr uint32_t kPanelWidgetID = 0xa7bdf;
constexpr uint32_t kTreeWidgetID = 0xa7b2a;
constexpr uint32_t kMessageWidgetID = 0xa7b2f;
constexpr uint32_t kPlannedPageWidgetID = 0xa7bec;

// The first selected node's value; kind 2 when nothing is selected.
dtpPublicationNodeData getSelectionNodeValue();
bool isPlannedPageSelected();
// Empty details unless a planned page is selected.
dtpObjectDetail getSelectedPlannedPage();
dtpObjectDetail getSelectedTargetDetail();
// The object of the first selected node's parent; the root's with none selected.
dtpTOVAObjectRef getSelectionParent();

// The answers behind the models' hooks of the same purpose.
dtpTOVAObjectRef panelSelectedObjectLink();
void panelEmptyTree();
void panelCreateView();
// Top level first; alerts when the last object cannot be shown.
void panelGotoObject(const std::vector<dtpObjectDetail>& path);

// The detail's name as a number; -1 when it is none.
int32_t getPlannedPageNumber(const dtpObjectDetail& detail);
// The lowest page of the front document the plan is mounted on; -1 when none.
int32_t getPagePlanMountedOn(const dtpObjectDetail& plannedPage);
// Reloads the planned page view from the front document (or its absence).
void frontDocumentChanged();
void scrollDocumentsToPageForPlan(const std::wstring& planID);

// Plan notes and cell texts are named by their IDs without asking the server.
void updateObjectNameCache(const std::set<dtpTOVAObjectRef>& objects);
// The cached name, else the object ID.
std::wstring getCachedObjectName(const dtpTOVAObjectRef& object);
}  // namespace inTOVAPublicationViewUtils
