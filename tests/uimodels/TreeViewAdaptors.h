// Headless tree views over the UI's tree models, wired as the panels' tree
// widgets will be: the structure tree with the display options of the
// application data, the publication tree in a choose mode.
#pragma once

#include "logic/data/dtpObjectDetail.h"
#include "logic/data/dtpTOVAAppDataHolder.h"
#include "tests/support/HeadlessTreeView.h"
#include "ui/models/dtpPublicationTreeController.h"
#include "ui/models/dtpPublicationTreeModel.h"
#include "ui/models/dtpTreeController.h"
#include "ui/models/dtpTreeModel.h"

#include <string>

// Characters from 0x80 on become a question mark, so expected dumps stay plain ASCII with one char
// for each wchar_t.
inline std::string narrow(const std::wstring& text)
{
    std::string out;
    for (wchar_t c : text)
        out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

// A canned server object.
inline dtpObjectDetail object(const std::wstring& id, const std::wstring& type, const std::wstring& name,
                              const std::wstring& userType = L"UT")
{
    dtpObjectDetail detail;
    detail.fObjectRef = dtpTOVAObjectRef(id, type);
    detail.fName = name;
    detail.fUserTypeID = userType;
    return detail;
}

// A node ID is the same list of indices as a model path, so no lookup is needed.
inline dtpIntPath toPath(const testsupport::HeadlessTreeView::NodeID& node)
{
    return dtpIntPath(node);
}

// The adaptor fetches the model, controller and options anew in its callbacks, so a view made
// earlier follows later changes to them. Expanding loads a node's children; counting and child
// lookup then translate between shown and model indices.
inline testsupport::HeadlessTreeView structureView()
{
    testsupport::HeadlessTreeView::Adaptor adaptor;
    adaptor.root = [] { return dtpTreeController::instance().ensureRoot().hasRoot(); };
    adaptor.expand = [](const testsupport::HeadlessTreeView::NodeID& node) {
        dtpTreeModel& model = dtpTreeModel::instance();
        const dtpIntPath path = toPath(node);
        // The path is checked before its value is read, and a node already expanded is not
        // expanded again.
        if (model.isValid(path) && !model.getNodeValue(path).fExpanded)
            dtpTreeController::instance().expandNode(path);
        // Mode 0 hides the attributes, so their names are fetched only for the other modes.
        if (getTOVAAppDataHolder().fStructureAttributes != 0)
            model.cacheChildAttributeNames(path);
    };
    adaptor.childCount = [](const testsupport::HeadlessTreeView::NodeID& node) {
        const dtpTOVAAppDataHolder& options = getTOVAAppDataHolder();
        return dtpTreeModel::instance().getNodeValue(toPath(node)).getVisibleChildCount(
            options.fStructureAttributes, options.fStructureShowTables, options.fStructureShowAssets);
    };
    adaptor.childAt = [](const testsupport::HeadlessTreeView::NodeID& node, int32_t shown) {
        const dtpTOVAAppDataHolder& options = getTOVAAppDataHolder();
        // The ID must hold the model index, not the shown one. With 2 attributes, 3 tables and 2
        // assets hidden, the first shown child gets index 7.
        const int32_t index = dtpTreeModel::instance().getNodeValue(toPath(node)).getModelChildIndex(
            options.fStructureAttributes, options.fStructureShowTables, options.fStructureShowAssets, shown);
        testsupport::HeadlessTreeView::NodeID child = node;
        child.push_back(index);
        return child;
    };
    adaptor.text = [](const testsupport::HeadlessTreeView::NodeID& node) {
        return narrow(dtpTreeController::instance().getNodeName(toPath(node)));
    };
    return testsupport::HeadlessTreeView(adaptor);
}

// Node IDs are model paths; the widget maps its shown indices through the
// controller as the publication view does.
inline testsupport::HeadlessTreeView publicationView(int32_t mode)
{
    // This view sets no expand callback; children are counted and found through the controller
    // alone.
    testsupport::HeadlessTreeView::Adaptor adaptor;
    adaptor.root = [] { return dtpPublicationTreeController::instance().ensureRoot().hasRoot(); };
    adaptor.childCount = [mode](const testsupport::HeadlessTreeView::NodeID& node) {
        return dtpPublicationTreeController::instance().getVisibleChildCount(toPath(node), mode);
    };
    adaptor.childAt = [mode](const testsupport::HeadlessTreeView::NodeID& node, int32_t shown) {
        dtpIntPath shownPath = toPath(node);
        // The shown index is valid only among visible siblings, so the parent's path is first
        // turned into visible indices. The child is then appended and the whole path turned back
        // into model indices. Appending it directly to the model path would mix both kinds of
        // index. Both conversions change the path in place and need the same mode.
        dtpPublicationTreeController::instance().toVisiblePaths(shownPath, mode);
        shownPath = dtpIntPath::child(shownPath, shown);
        dtpPublicationTreeController::instance().toModelPath(shownPath, mode);
        return shownPath.indices();
    };
    adaptor.text = [](const testsupport::HeadlessTreeView::NodeID& node) {
        return narrow(dtpPublicationTreeModel::instance().getNodeValue(toPath(node)).fName);
    };
    return testsupport::HeadlessTreeView(adaptor);
}
