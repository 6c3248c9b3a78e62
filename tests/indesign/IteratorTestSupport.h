// Stand-in documents for the iterator tests: frames on pages and masters,
// groups, tables, elements marked in text, and a text helper over a whole
// story or a cell's text.
#pragma once

#include "IndesignTestSupport.h"

#include "host/Layout.h"
#include "host/LayoutCmds.h"
#include "host/table/Table.h"
#include "host/text/Text.h"
#include "host/text/TextCmds.h"
#include "host/text/XML.h"
#include "logic/indesign/data/inTOVAPageItemID.h"
#include "logic/indesign/document/inTOVADocumentHelper.h"
#include "logic/indesign/text/inTOVAHostTextAccess.h"
#include "logic/indesign/plugin/inTOVALogicRegistry.h"
#include "logic/indesign/text/inTOVAPageItemTextHelpers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace indesigntest {

// The text of a whole story (or of [start, end) of it), optionally carried
// by an element as a table cell's text is.
class StoryTextHelper : public inTOVAPageItemTextHelper, public inTOVAHostTextAccess {
public:
    StoryTextHelper(const host::UIDRef& frame, host::UIDRef story) : inTOVAPageItemTextHelper(frame), fStory(story) {}

    dtpTextRange getTextRange() override {
        host::InterfacePtr<host::ITextModel> model(fStory);
        dtpTextRange range;
        const std::int32_t last = model ? model->TotalLength() - 1 : 0;
        range.fStoryLast = last;
        range.fFrameStart = fStart;
        range.fFrameEnd = range.fShownEnd = fEnd < 0 ? last : fEnd;
        return range;
    }
    // The extent follows the range given above, not the frame's.
    dtpTextRange getTextExtent() override { return dtpPageItemTextHelper::getTextExtent(); }
    dtpPageItemIDData getTextModel() override { return toPageItemID(fStory); }
    host::XMLReference getFrameXMLReference() const override { return fElement; }
    std::vector<std::wstring> getCellOrigins() const override { return fCellOrigins; }

    host::UIDRef fStory;
    std::int32_t fStart = 0;
    std::int32_t fEnd = -1;  // -1: the story's last index
    host::XMLReference fElement;
    std::vector<std::wstring> fCellOrigins;
};

class IteratorTest : public HostBindingTest {
protected:
    void SetUp() override {
        HostBindingTest::SetUp();
        inTOVALogicRegistry::ensureRegistered();  // page items carry the plug-in's data
    }

    std::unique_ptr<inTOVADocumentHelper> documentHelper() const {
        return std::make_unique<inTOVADocumentHelper>(host::LayoutUtils::GetDocument(db));
    }
    // A frame on a page of the first master spread, its rectangle relative to the page.
    host::UID addMasterFrame(int pageIndex, host::PMRect onPage) const {
        host::InterfacePtr<host::IMasterSpreadList> masters(host::LayoutUtils::GetDocument(db));
        if (!masters || masters->GetCount() == 0)
            return host::kInvalidUID;
        host::InterfacePtr<host::ISpread> spread(db, masters->GetNthUID(0));
        host::Geometry::TransformInnerRectToPasteboard(host::UIDRef(db, spread->GetNthPageUID(pageIndex)), onPage);
        host::NewPageItemSpec spec;
        spec.parent = host::UIDRef(db, spread->GetSpreadLayerUID(host::LayerUID(db, "Layer 1")));
        spec.bounds = onPage;
        host::UID out;
        return host::LayoutCmds::NewPageItem(spec, &out) == host::kSuccess ? out : host::kInvalidUID;
    }
    host::UID groupOf(const std::vector<host::UID>& items) const {
        host::UID out;
        EXPECT_EQ(host::LayoutCmds::Group(host::UIDList(db, items), &out), host::kSuccess);
        return out;
    }
    host::UID insertTable(const host::UIDRef& story, std::int32_t index, std::int32_t rows,
                          host::PMReal rowHeight = 0) const {
        host::NewTableSpec spec;
        spec.rows = rows;
        spec.rowHeight = rowHeight;
        host::UID out;
        EXPECT_EQ(host::TableCmds::InsertTable(story, index, spec, &out), host::kSuccess);
        return out;
    }
    host::UID firstPart(host::UID table) const { return part(table, 0); }
    host::UID part(host::UID table, int index) const {
        host::InterfacePtr<host::ITableLayout> layout(host::UIDRef(db, table));
        return layout && index < layout->GetPartCount() ? layout->GetNthFrame(index) : host::kInvalidUID;
    }
    // Marks [start, end) of a story as an element with attributes.
    host::XMLReference mark(const host::UIDRef& story, const std::wstring& tag, std::int32_t start, std::int32_t end,
                            const std::vector<std::pair<std::wstring, std::wstring>>& attributes = {}) const {
        host::InterfacePtr<host::IXMLElementCommands> elements(host::QueryUtils<host::IXMLElementCommands>());
        host::InterfacePtr<host::IXMLAttributeCommands> attrs(host::QueryUtils<host::IXMLAttributeCommands>());
        host::XMLReference out;
        EXPECT_EQ(elements->CreateElement(host::WideString(tag), story, start, end, host::XMLReference(), true, &out),
                  host::kSuccess);
        for (const auto& [name, value] : attributes)
            EXPECT_EQ(attrs->CreateAttribute(out, host::WideString(name), host::WideString(value)), host::kSuccess);
        return out;
    }
    std::u16string storyText(const host::UIDRef& story) const {
        host::InterfacePtr<host::ITextModel> model(story);
        return model->GetText(0, model->TotalLength());
    }

    host::IDataBase* db = nullptr;
};

}  // namespace indesigntest
