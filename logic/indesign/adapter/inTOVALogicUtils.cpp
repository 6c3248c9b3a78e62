/*
 * Turns plain values such as layer names, rectangles and attribute lists into host lookups and
 * commands, and reads host XML elements back into plain ones. Placing a new item runs from
 * getNewItemParent to getLayerUID, which may create the layer, and on to getPageItemCreateData,
 * which picks the spread. Failed commands end in processCommand or chkSuccess, which clear the
 * host's global error code before they raise an alert. Between calls only per-thread text buffers
 * are kept.
 */
#include "logic/indesign/adapter/inTOVALogicUtils.h"

#include "host/Commands.h"
#include "host/Database.h"
#include "host/Documents.h"
#include "host/Layout.h"
#include "host/LayoutCmds.h"
#include "host/Session.h"
#include "host/text/XML.h"
#include "logic/core/dtpLog.h"
#include "logic/core/dtpXMLElement.h"
#include "logic/indesign/adapter/inTOVAQuery.h"
#include "logic/indesign/adapter/inTOVAStringUtils.h"

#include <algorithm>
#include <vector>

namespace {

// The host's spline item: a frame.
constexpr host::ClassID kSplineItemClass{0x6201};

}  // namespace

bool chkSuccess(host::ErrorCode code, const char* format) {
    if (code == host::kSuccess)
        return true;
    host::ErrorUtils::PMSetGlobalErrorCode(host::kSuccess);
    // The callers' formats are their own literals with one integer conversion.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
    alertError(__FILE__, __LINE__, "chkSuccess", format, static_cast<int>(code));
#pragma GCC diagnostic pop
    return false;
}

bool processCommand(host::ICommand* command) {
    // A null command counts as a failure, so the result of a failed creation may be passed
    // straight in.
    if (!command) {
        logSoftwareAssert(DTP_POS, "cmd");
        return false;
    }
    const host::ErrorCode code = host::CmdUtils::ProcessCommand(command);
    if (code == host::kSuccess)
        return true;
    // The text is taken before the code is reset, because it describes the global error that the
    // next line clears.
    const std::string text = host::ErrorUtils::PMGetGlobalErrorString().GetPlatformString();
    host::ErrorUtils::PMSetGlobalErrorCode(host::kSuccess);
    alertError(DTP_POS, "Process Command failed (%d : %s)\n", static_cast<int>(code), text.c_str());
    return false;
}

host::UIDRef getDocumentUIDRef(host::IDataBase* db) {
    if (!db) {
        logSoftwareAssert(DTP_POS, "database");
        return host::UIDRef::gNull;
    }
    // An invalid root gives the null reference, not a reference with a database and no object:
    // queryDocument tests only the database part.
    const host::UID root = db->GetRootUID();
    return root.IsValid() ? host::UIDRef(db, root) : host::UIDRef::gNull;
}

// A null object is passed on as a null database, so it is logged by the other overload.
host::UIDRef getDocumentUIDRef(const host::IPMUnknown* object) {
    return getDocumentUIDRef(object ? host::GetDataBase(object) : nullptr);
}

host::InterfacePtr<host::IDocument> queryDocument(host::IDataBase* db) {
    const host::UIDRef document = getDocumentUIDRef(db);
    return document.GetDataBase() ? host::InterfacePtr<host::IDocument>(document)
                                  : host::InterfacePtr<host::IDocument>();
}

host::InterfacePtr<host::IDocument> queryDocument(const host::IPMUnknown* object) {
    return queryDocument(object ? host::GetDataBase(object) : nullptr);
}

// Looks the name up first, so an existing layer is returned and no second one is made even with
// create set.
host::UID getLayerUID(host::IDataBase* db, host::UID document, const std::wstring& layerName, bool create) {
    host::InterfacePtr<host::ILayerList> layers(db, document);
    if (!layers) {
        logSoftwareAssert(DTP_POS, "layerList");
        return host::kInvalidUID;
    }
    const host::PMString name{host::WideString(layerName)};
    host::UID found = layers->FindByName(name);
    if (found.IsValid() || !create)
        return found;
    host::InterfacePtr<host::ICommand> command(host::CmdUtils::CreateCommand(host::kNewLayerCmdBoss));
    if (!command) {
        logSoftwareAssert(DTP_POS, "newLayerCmd");
        return host::kInvalidUID;
    }
    host::InterfacePtr<host::INewLayerCmdData> data(command.get());
    if (!data) {
        logSoftwareAssert(DTP_POS, "newLayerData");
        return host::kInvalidUID;
    }
    command->SetItemList(host::UIDList(host::UIDRef(db, document)));
    host::NewLayerSpec spec;
    spec.name = name;
    data->Set(spec);
    // The new layer's UID is found by a second lookup of the name. If the command fails, found
    // keeps the invalid UID of the first lookup.
    if (processCommand(command.get()))
        found = layers->FindByName(name);
    return found;
}

// The rectangle comes in pasteboard coordinates and leaves in those of the spread. The layer is
// settled first, so a layer made here stays in the document even when no spread then holds the
// rectangle.
bool getNewItemParent(const host::UIDRef& document, const std::wstring& layerName, bool createLayer,
                      host::UIDRef& parent, host::PMRect& rect) {
    const host::UID layerUID = getLayerUID(document.GetDataBase(), document.GetUID(), layerName, createLayer);
    if (!layerUID.IsValid())
        return false;
    host::InterfacePtr<host::IDocumentLayer> layer =
        queryReported<host::IDocumentLayer>(host::UIDRef(document.GetDataBase(), layerUID), "docLayer");
    // A missing layer interface has already been logged by queryReported; a locked layer is
    // refused without a report.
    if (!layer || layer->IsLocked())
        return false;
    return getPageItemCreateData(parent, rect, layer.get(), document);
}

bool getPageItemCreateData(host::UIDRef& parent, host::PMRect& rect, const host::IDocumentLayer* layer,
                           const host::UIDRef& document) {
    host::InterfacePtr<host::ISpreadList> spreads(document);
    if (!spreads) {
        logSoftwareAssert(DTP_POS, "spreadList");
        return false;
    }
    constexpr double kTolerance = 1e-8;
    for (host::UID uid : spreads->GetUIDs()) {
        const host::UIDRef spreadRef(document.GetDataBase(), uid);
        host::InterfacePtr<host::IGeometry> geometry(spreadRef);
        if (!geometry) {
            logSoftwareAssert(DTP_POS, "nthSpreadGeom");
            return false;
        }
        host::PMRect bounds = geometry->GetBoundingBox();
        // The bounds start in the spread's own coordinates and must be moved to the pasteboard
        // before they can be compared with the rectangle.
        host::Geometry::TransformInnerRectToPasteboard(spreadRef, bounds);
        // Only the top-left corner decides. With spread bounds from 0 to 600 across, a rectangle
        // from 590 to 700 still belongs to that spread. The first spread that matches wins.
        if (!bounds.Contains(host::PMPoint{rect.left, rect.top}, kTolerance))
            continue;
        host::InterfacePtr<host::ISpread> spread(spreadRef);
        if (!spread) {
            logSoftwareAssert(DTP_POS, "spread");
            return false;
        }
        // A null layer takes the same way out as a layer without a spread layer here: an assertion
        // and false.
        const host::UID spreadLayer = layer ? spread->GetSpreadLayerUID(host::GetUID(layer)) : host::kInvalidUID;
        if (!spreadLayer.IsValid()) {
            logSoftwareAssert(DTP_POS, "spreadLayer");
            return false;
        }
        // Both outputs are written only after the last check, so every false return leaves parent
        // and rect as they came.
        parent = host::UIDRef(document.GetDataBase(), spreadLayer);
        host::Geometry::TransformPasteboardRectToInner(spreadRef, rect);
        return true;
    }
    return false;
}

void copyToDtpXMLElement(dtpXMLElement& element, const host::IIDXMLElement* hostElement) {
    if (!hostElement) {
        logSoftwareAssert(DTP_POS, "pElem");
        return;
    }
    // Every name and value converted into one buffer the thread keeps, and
    // stored in one block: no text made per attribute, nor for the name.
    thread_local std::wstring chars;
    thread_local std::wstring text;
    thread_local std::vector<dtpXMLElement::TextSpan> spans;
    WideStringToWString(hostElement->GetTagString(), text);
    element.setName(text);
    // The buffers still hold the previous element's data on this thread and have to be emptied
    // before use.
    chars.clear();
    spans.clear();
    auto add = [](const host::WideString& part) {
        WideStringToWString(part, text);
        // The offset is taken before the append, so it points at the start of this part. Offsets
        // stay right when chars reallocates as it grows, where pointers would not.
        spans.push_back({chars.size(), text.size()});
        chars += text;
    };
    const int count = hostElement->GetAttributeCount();
    for (int index = 0; index < count; ++index) {
        add(hostElement->GetAttributeNameAt(index));
        add(hostElement->GetAttributeValueAt(index));
    }
    // Spans alternate name and value, hence the division by two. For a="12" and b="x", chars is
    // "a12bx", the spans are (0,1), (1,2), (3,1), (4,1), and the count is 2.
    element.assignAttributes(chars, spans.data(), spans.size() / 2);
}

// The result is never null: for a null host element it is an element as constructed.
std::unique_ptr<dtpXMLElement> toDtpXMLElement(const host::IIDXMLElement* hostElement) {
    auto element = std::make_unique<dtpXMLElement>();
    copyToDtpXMLElement(*element, hostElement);
    return element;
}

// Works in two passes, first deleting, then setting or creating. With a=1, b=2, c=3 on the host
// and a=1, b=5, d=4 wanted, c is deleted, a is left alone, b is set and d is created. A failed
// command is reported and the remaining attributes are still handled.
void setElementAttributes(host::IIDXMLElement* hostElement, const dtpXMLElement& element) {
    if (!hostElement) {
        logSoftwareAssert(DTP_POS, "pElem");
        return;
    }
    host::InterfacePtr<host::IXMLAttributeCommands> commands(host::QueryUtils<host::IXMLAttributeCommands>());
    if (!commands) {
        logSoftwareAssert(DTP_POS, "xmlAttrUtils");
        return;
    }
    const host::XMLReference reference = hostElement->GetXMLReference();
    // From the last down, so the indices still to visit stay put; each name
    // converted into a buffer the thread keeps.
    thread_local std::wstring text;
    for (int index = hostElement->GetAttributeCount() - 1; index >= 0; --index) {
        const host::WideString name = hostElement->GetAttributeNameAt(index);
        WideStringToWString(name, text);
        if (element.getAttributeRef(text).empty())
            chkSuccess(commands->DeleteAttribute(reference, name), "DeleteAttribute %d\n");
    }
    for (const auto& [name, value] : element.fAttributes) {
        // An empty value means no attribute, and the first pass has already asked for its
        // deletion.
        if (value.empty())
            continue;
        const host::WideString hostName(name);
        if (hostElement->HasAttribute(hostName)) {
            // A value the attribute already has is left alone: its command
            // would change nothing, and a command costs more than the look.
            const host::WideString hostValue(value);
            if (hostElement->GetAttributeValue(hostName) != hostValue)
                chkSuccess(commands->SetAttributeValue(reference, hostName, hostValue), "SetAttributeValue %d\n");
        } else
            chkSuccess(commands->CreateAttribute(reference, hostName, host::WideString(value)), "CreateAttribute %d\n");
    }
}

// Climbs from the object itself towards the root, so a frame passed in is its own answer. The
// climb ends without a frame at an object that has no hierarchy interface or at an invalid parent.
host::UIDRef getOwningSplineItem(const host::UIDRef& object) {
    host::IDataBase* db = object.GetDataBase();
    host::UID uid = object.GetUID();
    while (db && uid.IsValid()) {
        host::InterfacePtr<host::IHierarchy> hierarchy(db, uid);
        if (!hierarchy)
            break;
        if (db->GetClass(uid) == kSplineItemClass)
            return host::UIDRef(db, uid);
        uid = hierarchy->GetParentUID();
    }
    return host::UIDRef::gNull;
}
