// Text frames of stand-in documents as the model's text items: a TOVAREF
// tag in a story updated through the document against the TOVA test
// server, and a text frame still to be made.
#include "host/Builder.h"
#include "host/Documents.h"
#include "host/Session.h"
#include "host/text/Text.h"
#include "host/text/XML.h"
#include "logic/core/dtpInstallable.h"
#include "logic/core/dtpXMLElement.h"
#include "logic/data/dtpUpdateCounts.h"
#include "logic/data/dtpUpdateOptions.h"
#include "logic/indesign/document/inTOVADocumentHelper.h"
#include "logic/indesign/plugin/inTOVALogicRegistry.h"
#include "logic/indesign/pageitems/inTOVAPageFactory.h"
#include "logic/indesign/text/inTOVAPageItemTextHelpers.h"
#include "logic/model/dtpDocument.h"
#include "logic/model/dtpPageItemText.h"
#include "logic/model/dtpPageItemTextNew.h"
#include "logic/server/dtpObjectRetrievalService.h"
#include "tests/texthelpers/LiveStoryTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Puts text and a tagged element into a live story, then drives them through the model's document
// and page-item classes. The fixture's helpers work on the shared fDB and fStory: one builds a
// tag, the others read the outcome straight from the text model and the XML element, so a check
// doesn't depend on the text helper under test. The update test must connect to the server and
// fill the story before it updates the document. The creation test instead starts from an item
// with no frame and gives it document, layer and location before create().
class HostTextItem : public texthelpertest::LiveStoryTest {
protected:
    HostTextItem() : LiveStoryTest({36, 36, 336, 336}) {}

    static dtpXMLElement ref(const std::wstring& attribute) {
        dtpXMLElement tag(L"TOVAREF");
        tag.setAttribute(L"A", attribute);
        tag.setAttribute(L"C", L"CTX-EN");
        tag.setAttribute(L"O", L"P-DRILL");
        tag.setAttribute(L"OT", L"Product");
        tag.setAttribute(L"W", L"WS-MAIN");
        return tag;
    }
    // The story's text without the element markers.
    std::wstring shown() const {
        host::InterfacePtr<host::ITextModel> model(fStory);
        std::wstring text = host::WideString(model->GetText(0, model->TotalLength())).ToWString();
        std::erase(text, L'\xFEFF');
        return text;
    }
    std::wstring placedValue() const {
        host::InterfacePtr<host::ITextModel> model(fStory);
        const std::vector<host::UID> elements = model->GetElementsIn(0, model->TotalLength());
        // Only the first element is read, which is enough while the story holds one tag. Without
        // this exit, elements[0] below would index an empty vector.
        if (elements.empty())
            return L"<none>";
        host::InterfacePtr<host::IIDXMLElement> e(host::XMLReference(fDB, elements[0]).Instantiate());
        return e->GetAttributeValue(host::WideString(L"PV")).ToWString();
    }
};

TEST_F(HostTextItem, ATagInAStoryIsUpdatedThroughTheDocument) {
    connect(httpServer());
    inTOVAPageItemTextHelper text(host::UIDRef(fDB, fFrame));
    ASSERT_TRUE(text.insertText(L"Model: ", 0, true));
    // Position 7 is the length of "Model: ", so the element starts right after that text.
    ASSERT_TRUE(text.insertTaggedText(L"old name", ref(L"A-NAME"), 7));
    // The tagged text takes 10 positions: 8 characters of "old name" plus the element's two
    // markers. Insertion at 17 therefore lands behind the element, outside the range the update
    // replaces.
    ASSERT_TRUE(text.insertText(L" today", 7 + 10, true));

    dtpDocument doc = document();
    ASSERT_TRUE(doc.update(dtpUpdateOptions(true, false, false)));
    EXPECT_EQ(shown(), L"Model: Cordless drill CD-18 today\r");
    EXPECT_EQ(placedValue(), L"Cordless drill CD-18");
    EXPECT_EQ(*dtpUpdateCounts::instance().counter(dtpUpdateCounts::kText), 1);
    EXPECT_GE(count("obj:getObjectList"), 1);

    // Unchanged on the server: the story stays and nothing is counted.
    ASSERT_TRUE(doc.update(dtpUpdateOptions(true, false, false)));
    EXPECT_EQ(shown(), L"Model: Cordless drill CD-18 today\r");
    // Zero rather than 1 shows that the count covers the latest update and doesn't add up across
    // calls.
    EXPECT_EQ(*dtpUpdateCounts::instance().counter(dtpUpdateCounts::kText), 0);
}

TEST_F(HostTextItem, ANewTextFrameIsMadeOnceOnItsLayer) {
    std::unique_ptr<dtpPageItem> item = createPageItemTextNew();
    auto* frame = dynamic_cast<dtpPageItemTextNew*>(item.get());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->getPageItemTextHelper(), nullptr);
    dtpDocument doc = document();
    frame->setDocument(doc);
    frame->setLayer(L"Notes", true);
    ASSERT_TRUE(frame->setLocation(100, 120, 50));
    ASSERT_TRUE(frame->create());
    // The repeated call must succeed without making another frame; a second one would raise the
    // story count below to 3.
    ASSERT_TRUE(frame->create());
    auto* text = dynamic_cast<inTOVAPageItemTextHelper*>(frame->getPageItemTextHelper());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(frame->getLayerName(), L"Notes");
    double left = 0, top = 0, right = 0, bottom = 0;
    ASSERT_TRUE(frame->getBounds(left, top, right, bottom, false, false));
    EXPECT_DOUBLE_EQ(right - left, 50);
    // Only one size, 50, was given to setLocation, and the height is expected to match it.
    EXPECT_DOUBLE_EQ(bottom - top, 50);
    // One frame more than the document had, with its own story.
    EXPECT_EQ(host::TextUtils::AllStories(fDB).size(), 2u);
    EXPECT_TRUE(text->insertText(L"note", 0, true));
}

}  // namespace
