/*
 * Builds the XML text that answers an update check on a document. perform reads two flags from the
 * request's start tag, fetches the document's update map and walks it by frame, object and record,
 * passing each record to an AnswerWriter that appends tags to one string. The writer keeps no
 * stack of open elements, so whoever writes a start tag must also write the matching end tag,
 * after the children.
 */
#include "logic/model/update/dtpFrameUpdateCheck.h"

#include "logic/core/dtpLog.h"
#include "logic/core/dtpXMLElement.h"
#include "logic/data/dtpFrameUpdateData.h"
#include "logic/model/dtpDocument.h"

namespace {

class AnswerWriter {
public:
    void start(const dtpXMLElement& element) { line(element.toString(dtpXMLElement::kStartTag)); }
    void empty(const dtpXMLElement& element) { line(element.toString(dtpXMLElement::kEmptyElement)); }
    // An end tag carries no attributes, so a fresh element made from the name alone is enough; the
    // name must equal that of the start tag.
    void end(const wchar_t* name) { line(dtpXMLElement(name).toString(dtpXMLElement::kEndTag)); }

    // fullTable matters to table records alone; the other types write the same text with or
    // without it.
    void writeRecord(const dtpAttributeUpdateData& record, bool fullTable);

    std::wstring fText;

private:
    void line(const std::wstring& tag) {
        fText += tag;
        fText += L'\n';
    }
    static dtpXMLElement withRange(const wchar_t* name, const dtpAttributeUpdateData& record) {
        dtpXMLElement element(name);
        element.setLongAttribute(L"start", record.start);
        element.setLongAttribute(L"end", record.end);
        return element;
    }
    void writeAttribChanges(const dtpAttributeUpdateData& record);
    void writeObjects(const wchar_t* name, const std::set<dtpTOVAObjectRef>& objects);
};

// The start and end tags are written even when there are no changes, so the element is present in
// each record that calls this.
void AnswerWriter::writeAttribChanges(const dtpAttributeUpdateData& record) {
    start(dtpXMLElement(L"AttribChanges"));
    for (const dtpAttribID& attribute : record.attribChanges) {
        dtpXMLElement changed(L"Attrib");
        attribute.toAttribute(changed, L"attribID");
        empty(changed);
    }
    end(L"AttribChanges");
}

// A std::set iterates in sorted order without duplicates, so equal sets give the same lines in the
// same order. An empty set still gives the pair of tags.
void AnswerWriter::writeObjects(const wchar_t* name, const std::set<dtpTOVAObjectRef>& objects) {
    start(dtpXMLElement(name));
    for (const dtpTOVAObjectRef& object : objects) {
        dtpXMLElement element(L"Object");
        element.setAttribute(L"objectID", object.fObjectID);
        element.setAttribute(L"objectTypeID", object.fObjectType);
        empty(element);
    }
    end(name);
}

void AnswerWriter::writeRecord(const dtpAttributeUpdateData& record, bool fullTable) {
    switch (record.updateType) {
    case dtpAttributeUpdateData::kAttr: {
        dtpXMLElement attr = withRange(L"Attr", record);
        record.attribID.toAttribute(attr, L"attribID");
        attr.setAttribute(L"dataValue", record.dataValue);
        attr.setAttribute(L"textSep", record.textSep);
        attr.setAttribute(L"dbValue", record.dbValue);
        attr.setAttribute(L"failText", record.failText);
        attr.setBoolAttribute(L"tableStructureMatch", record.tableStructureMatch);
        empty(attr);
        break;
    }
    // An asset record carries only its ID: unlike the other types it gets no start and end range.
    case dtpAttributeUpdateData::kAsset: {
        dtpXMLElement asset(L"Asset");
        record.attribID.toAttribute(asset, L"assetsID");
        empty(asset);
        break;
    }
    case dtpAttributeUpdateData::kTable: {
        dtpXMLElement table = withRange(L"Table", record);
        record.attribID.toAttribute(table, L"tableID");
        table.setBoolAttribute(L"tableStructureMatch", record.tableStructureMatch);
        start(table);
        writeAttribChanges(record);
        // A table's two values are written only on request, as child elements, while an Attr
        // record always carries its values as attributes.
        if (fullTable) {
            dtpXMLElement placed(L"PlacedValue");
            placed.setAttribute(L"tableValue", record.dataValue);
            empty(placed);
            dtpXMLElement server(L"DatabaseValue");
            server.setAttribute(L"tableValue", record.dbValue);
            empty(server);
        }
        end(L"Table");
        break;
    }
    case dtpAttributeUpdateData::kTemplateSection:
    case dtpAttributeUpdateData::kRepeatArea: {
        // Both types have the same layout, so only the name is chosen here; using the one variable
        // for the start and end tags keeps them matched.
        const wchar_t* name =
            record.updateType == dtpAttributeUpdateData::kTemplateSection ? L"TemplateSection" : L"RepeatArea";
        start(withRange(name, record));
        writeObjects(L"PlacedData", record.placedObjects);
        writeObjects(L"DatabaseData", record.dbObjects);
        end(name);
        break;
    }
    case dtpAttributeUpdateData::kCondRef:
        start(withRange(L"CondRef", record));
        writeAttribChanges(record);
        end(L"CondRef");
        break;
    case dtpAttributeUpdateData::kAttrGroup: {
        dtpXMLElement group = withRange(L"AttrGroup", record);
        record.attribID.toAttribute(group, L"attribGroupID");
        empty(group);
        break;
    }
    // An unknown type is logged and adds nothing to the answer. The caller still closes the
    // surrounding ObjectData, so the XML stays balanced.
    default:
        logMessage(__FILE__, __LINE__, "perform", kLogError, "Unknown updateData type");
        break;
    }
}

}  // namespace

dtpFrameUpdateCheck& dtpFrameUpdateCheck::instance() {
    // Created on the first call and kept until the program ends; the class has no fields, so calls
    // share nothing through it.
    static dtpFrameUpdateCheck handler;
    return handler;
}

std::wstring dtpFrameUpdateCheck::perform(dtpDocument* document, const std::wstring& command) {
    dtpXMLElement request;
    request.parseStartTag(command);
    bool writeBack = false;
    bool fullTable = false;
    request.getBoolAttribute(L"writeback", writeBack);
    request.getBoolAttribute(L"outputFullTable", fullTable);

    // A null document counts as one without updates: the answer is then just the root's start tag,
    // a line break and the root's end tag.
    const dtpFrameUpdateDataMap frames = document ? document->getFrameUpdateData(writeBack) : dtpFrameUpdateDataMap();

    AnswerWriter writer;
    dtpXMLElement root(getName());
    root.setBoolAttribute(L"writeback", writeBack);
    writer.start(root);
    for (const auto& [identity, frame] : frames) {
        dtpXMLElement frameData(L"FrameData");
        frameData.setAttribute(L"frameID", identity.toString());
        frameData.setAttribute(L"context", frame.context.fID);
        frameData.setAttribute(L"version", frame.version);
        writer.start(frameData);
        // A record names neither its object nor its frame, so its place inside these nested
        // elements is what ties it to them.
        for (const auto& [key, list] : frame.updateLists) {
            dtpXMLElement objectData(L"ObjectData");
            objectData.setAttribute(L"objectID", key.object.fObjectID);
            objectData.setAttribute(L"objectType", key.object.fObjectType);
            writer.start(objectData);
            for (const dtpAttributeUpdateData& record : list)
                writer.writeRecord(record, fullTable);
            writer.end(L"ObjectData");
        }
        writer.end(L"FrameData");
    }
    // Appended directly instead of through end(), which would add a line break: the answer
    // finishes with the root's end tag itself.
    writer.fText += root.toString(dtpXMLElement::kEndTag);
    return writer.fText;
}
