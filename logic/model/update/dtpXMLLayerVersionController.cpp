/*
 * Lists a document's layers with their versions as XML, after re-mounting some of them if the
 * request says so. perform stores the document in fDocument and loads the shared layer version
 * table, handing it the controller, whose overrides answer from that document and the server. With
 * apply set, the request's child elements become a layer map for layerAction, and the table is
 * loaded again so that the answer shows the outcome. Both fDocument and the table outlive a single
 * call, so requests must run one after another.
 */
#include "logic/model/update/dtpXMLLayerVersionController.h"

#include "logic/core/dtpLog.h"
#include "logic/core/dtpVersionDetail.h"
#include "logic/core/dtpXMLElement.h"
#include "logic/data/dtpMainWorkspace.h"
#include "logic/model/dtpDocument.h"
#include "logic/server/dtpObjectDetailRequest.h"
#include "logic/server/dtpObjectRetrievalInterface.h"
#include "logic/server/dtpVersionInterface.h"

namespace {

// Clears the controller's document however perform ends.
class DocumentScope {
public:
    // The slot is a reference, so the controller's own field is set. The destructor writes null
    // and not the earlier value: a nested scope would leave the outer one without its document.
    DocumentScope(dtpDocument*& slot, dtpDocument* document) : fSlot(slot) { fSlot = document; }
    ~DocumentScope() { fSlot = nullptr; }
    // A copy would clear the slot when it ended, while the first scope was still in use.
    DocumentScope(const DocumentScope&) = delete;
    DocumentScope& operator=(const DocumentScope&) = delete;

private:
    dtpDocument*& fSlot;
};

// Exact, case-sensitive match. The first of several equal names wins: with rows A, B, A the name A
// gives 0. Callers must check for -1 before using the row.
int findRow(const dtpLayerVersionTable& table, const std::wstring& layerName) {
    for (int row = 0; row < table.getRowCount(); ++row)
        if (table.getLayerName(row) == layerName)
            return row;
    return -1;
}

std::wstring writeAnswer(const dtpLayerVersionTable& table) {
    dtpXMLElement root(dtpXMLLayerVersionController::getName());
    root.setAttribute(L"publicationName", table.getPublicationName());
    // No line break follows the root's start tag, so the first layer stands on the same line; each
    // layer then ends its own line.
    std::wstring answer = root.toString(dtpXMLElement::kStartTag);
    for (int row = 0; row < table.getRowCount(); ++row) {
        dtpXMLElement layer(L"layer");
        layer.setAttribute(L"name", table.getLayerName(row));
        layer.setAttribute(L"versionID", table.getVersionID(row));
        layer.setAttribute(L"contextID", table.getContextID(row).fID);
        layer.setAttribute(L"workspaceID", table.getWorkspaceID(row).fID);
        layer.setBoolAttribute(L"contextOverride", table.hasContextOverride(row));
        layer.setBoolAttribute(L"locked", table.isLocked(row));
        answer += layer.toString(dtpXMLElement::kEmptyElement);
        answer += L'\n';
    }
    answer += root.toString(dtpXMLElement::kEndTag);
    return answer;
}

}  // namespace

dtpXMLLayerVersionController& dtpXMLLayerVersionController::instance() {
    static dtpXMLLayerVersionController controller;
    return controller;
}

// Without a document no layer can be updated.
bool dtpXMLLayerVersionController::canUpdateLayer(const std::wstring& layerName) {
    return fDocument && fDocument->canCreateOnLayer(layerName, false);
}

dtpLayerVersionMap dtpXMLLayerVersionController::getLayerMap() {
    return fDocument ? fDocument->getMountedLayerVersionData() : dtpLayerVersionMap();
}

std::vector<dtpLayerVersionInit::Path> dtpXMLLayerVersionController::getPathsToObject(const dtpContextID& context,
                                                                                      const dtpTOVAObjectRef& object) {
    const dtpObjectDetailRequest request(dtpMainWorkspace::get(), context, object, context, L"", L"");
    return dtpObjectRetrievalInterface::instance().getPathsToObject(request);
}

dtpVersionDetail dtpXMLLayerVersionController::getVersionDetail(const std::wstring& versionID) {
    return dtpVersionInterface::instance().getVersionDetail(versionID);
}

std::wstring dtpXMLLayerVersionController::perform(dtpDocument* document, const std::wstring& requestText) {
    dtpLayerVersionTable& table = dtpLayerVersionTable::instance();
    {
        // Must come before load, because getLayerMap and canUpdateLayer read fDocument when the
        // table calls back.
        DocumentScope scope(fDocument, document);
        table.load(*this);

        dtpXMLElement request;
        request.parseStartTag(requestText);
        bool apply = false;
        request.getBoolAttribute(L"apply", apply);
        if (apply) {
            dtpLayerVersionMap layers;
            // Negative offsets are raised to 0 before the cast, which would turn -1 into a huge
            // unsigned value. Offsets of -1 and -1 thus become 0 and 0, the range test fails, and
            // the content is empty, so no layer is changed. The same test keeps substr within the
            // text.
            const auto first = static_cast<std::size_t>(std::max<std::int64_t>(request.fContentStart, 0));
            const auto last = static_cast<std::size_t>(std::max<std::int64_t>(request.fContentEnd, 0));
            const std::wstring content = first < last && last <= requestText.size()
                                             ? requestText.substr(first, last - first)
                                             : std::wstring();
            std::size_t position = 0;
            // The step to the next child sits in the loop header, so each continue below still
            // moves on. An empty child text ends the walk.
            for (std::wstring childText = extractNextElementText(content, position); !childText.empty();
                 position += childText.size(), childText = extractNextElementText(content, position)) {
                dtpXMLElement child;
                child.parseStartTag(childText);
                const std::wstring& layerName = child.getAttributeRef(L"name");
                const int row = findRow(table, layerName);
                if (row < 0)
                    continue;
                const std::wstring& versionID = child.getAttributeRef(L"versionID");
                const dtpWorkspaceID requestedWorkspace = child.workspaceIDAttribute(L"workspaceID");
                bool clearOverride = false;
                child.getBoolAttribute(L"contextOverride", clearOverride);
                // A child without a version is skipped even if it names a workspace or clears an
                // override; to change only those, the request must repeat the layer's current
                // version.
                if (versionID.empty())
                    continue;
                const dtpVersionDetail version = getVersionDetail(versionID);
                // An empty ID in the detail marks a failed lookup. Only this layer is dropped; the
                // remaining children are still handled.
                if (version.fVersionID.empty()) {
                    alertError(__FILE__, __LINE__, "perform", "Problem with versionID %ls", versionID.c_str());
                    continue;
                }

                // Starts from what the table shows now, so that only real differences count as a
                // change.
                std::wstring versionTaken = table.getVersionID(row);
                dtpContextID contextTaken = table.getContextID(row);
                dtpWorkspaceID workspaceTaken = table.getWorkspaceID(row);
                bool changed = false;
                if (versionID != versionTaken) {
                    versionTaken = versionID;
                    contextTaken = version.fContextID;
                    workspaceTaken = version.fWorkspaceID;
                    changed = true;
                }
                // Runs after the version step so that a workspace named in the request wins. If
                // the layer moves from workspace W1 to a version in W2 but the request names W1,
                // W1 is taken.
                if (!requestedWorkspace.isEmpty() && requestedWorkspace.compare(workspaceTaken) != 0) {
                    workspaceTaken = requestedWorkspace;
                    changed = true;
                }
                // Clearing an override the layer does not have is no change and must not cause a
                // re-mount by itself.
                clearOverride = clearOverride && table.hasContextOverride(row);
                if (!clearOverride && !changed)
                    continue;
                // A locked layer is mapped like any other: the mapping names the
                // version it shows and leaves its items to the layer action.
                dtpLayerVersionMap::Entry& entry = layers[layerName];
                entry.fVersionID = versionTaken;
                entry.fContextID = contextTaken;
                entry.fWorkspaceID = workspaceTaken;
                entry.fContextOverride = false;
                entry.fClearContextOverride = clearOverride;
            }

            // With no entry collected, neither the layer action nor the second load runs.
            if (!layers.empty() && document) {
                bool updatePlacedValues = true;
                bool tryTable = false;
                bool keepMatching = false;
                // Read only when present, so that a missing attribute leaves the default of true.
                if (request.hasAttribute(L"updatePlacedValues"))
                    request.getBoolAttribute(L"updatePlacedValues", updatePlacedValues);
                request.getBoolAttribute(L"tryTable", tryTable);
                request.getBoolAttribute(L"keepMatching", keepMatching);
                // Mode 0 updates placed values, 1 does so with keepMatching, and 2 leaves them
                // alone. keepMatching has no effect without updatePlacedValues: false and true
                // give 2.
                const std::int32_t mode = updatePlacedValues ? (keepMatching ? 1 : 0) : 2;
                document->layerAction(layers, tryTable, mode, 0);
                // Has to happen while fDocument is still set; without it the answer would show the
                // versions from before the action.
                table.load(*this);
            }
        }
    }
    return writeAnswer(table);
}
