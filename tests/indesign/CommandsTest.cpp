/*
 * Checks the functions through which logic code reaches the host: running commands, finding
 * documents, layers, spreads and owning frames, copying XML attributes, and making the frame that
 * shows logged errors. Most tests call one function and compare its result with what the host
 * itself answers. Failures are provoked by a ScopedFault, which works from its declaration to the
 * end of its block, so its place decides which calls it strikes. The alerts and the log kept by
 * the test base show what was reported.
 */
#include "IndesignTestSupport.h"

#include "host/Documents.h"
#include "host/Layout.h"
#include "host/LayoutCmds.h"
#include "host/text/Text.h"
#include "host/text/XML.h"
#include "logic/core/dtpXMLElement.h"
#include "logic/indesign/adapter/inTOVALogicUtils.h"
#include "logic/indesign/document/inTOVAMessageFrame.h"

namespace indesigntest {
namespace {

using host::PMRect;
using host::UID;
using host::UIDRef;

class Commands : public HostBindingTest {
protected:
    void SetUp() override {
        HostBindingTest::SetUp();
        db = host::DocumentBuilder().Spreads({1, 2}).Build();
        ASSERT_NE(db, nullptr);
        document = host::LayoutUtils::GetDocument(db);
    }
    std::u16string storyText(UID frame) { return storyText(db, frame); }
    // Answers "?" when the frame has no text model, so that a missing story fails the comparison
    // instead of reading through null. The text includes the story's closing carriage return,
    // which is why an empty story has length 1.
    static std::u16string storyText(host::IDataBase* in, UID frame) {
        host::InterfacePtr<host::ITextModel> model(host::StoryOf(in, frame));
        return model ? model->GetText(0, model->TotalLength()) : u"?";
    }
    // The page items made since `before`.
    std::vector<UID> newItems(const std::vector<UID>& before) {
        std::vector<UID> made;
        for (UID uid : host::LayoutUtils::AllPageItems(db))
            if (std::find(before.begin(), before.end(), uid) == before.end())
                made.push_back(uid);
        return made;
    }

    host::IDataBase* db = nullptr;
    UIDRef document;
};

TEST_F(Commands, AFailedCommandReportsOnceAndClearsTheHostCode) {
    host::InterfacePtr<host::ICommand> command(host::CmdUtils::CreateCommand(host::kNewLayerCmdBoss));
    ASSERT_TRUE(command);
    command->SetItemList(host::UIDList(document));
    host::InterfacePtr<host::INewLayerCmdData>(command.get())->Edit().name = host::PMString("Never");
    {
        // The fault names the Do step, so creating and filling the command above are not touched
        // by it.
        host::ScopedFault fault("kNewLayerCmdBoss:Do", host::kLockedError);
        EXPECT_FALSE(processCommand(command.get()));
    }
    EXPECT_EQ(errorAlerts(), 1);
    ASSERT_EQ(fPlatform.fAlerts.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this is a "begins with"
    // test: the code has to be in the message, while the words after it are free.
    EXPECT_EQ(fPlatform.fAlerts[0].fText.rfind(L"Process Command failed (" + std::to_wstring(host::kLockedError), 0),
              0u)
        << std::string(fPlatform.fAlerts[0].fText.begin(), fPlatform.fAlerts[0].fText.end());
    // processCommand has to clear the code after reporting it, or the next caller to look would
    // take this failure for its own.
    EXPECT_EQ(host::ErrorUtils::PMGetGlobalErrorCode(), host::kSuccess);
    EXPECT_FALSE(host::LayerUID(db, "Never").IsValid());

    // Success gives true and no alert, so the count of alerts rises from 1 to 2 through the
    // failing call alone.
    EXPECT_TRUE(chkSuccess(host::kSuccess, "never %d\n"));
    EXPECT_FALSE(chkSuccess(host::kFailure, "Step failed %d\n"));
    ASSERT_EQ(fPlatform.fAlerts.size(), 2u);
    EXPECT_EQ(fPlatform.fAlerts[1].fText.rfind(L"Step failed ", 0), 0u);
    EXPECT_FALSE(processCommand(nullptr));
}

TEST_F(Commands, TheDocumentOfADatabaseOrObjectIsItsRoot) {
    EXPECT_EQ(getDocumentUIDRef(db), document);
    host::InterfacePtr<host::ILayerList> layers(document);
    EXPECT_EQ(getDocumentUIDRef(layers.get()), document);
    EXPECT_TRUE(queryDocument(db));
    EXPECT_TRUE(queryDocument(layers.get()));
    EXPECT_EQ(getDocumentUIDRef(static_cast<host::IDataBase*>(nullptr)), UIDRef::gNull);
    EXPECT_FALSE(queryDocument(static_cast<host::IDataBase*>(nullptr)));
    // Each of the two null databases is reported once; the four good calls add nothing to the log.
    EXPECT_EQ(occurrences(outLog(), "database"), 2) << outLog();
}

TEST_F(Commands, LayersAreFoundAndMadeOnlyWhenAsked) {
    host::InterfacePtr<host::ILayerList> layers(document);
    const int count = layers->GetCount();
    EXPECT_EQ(getLayerUID(db, document.GetUID(), L"Layer 1", false), host::LayerUID(db, "Layer 1"));
    EXPECT_FALSE(getLayerUID(db, document.GetUID(), L"Notes \u00e9", false).IsValid());
    // With the last argument false a missing layer stays missing: the count must not change.
    EXPECT_EQ(layers->GetCount(), count);

    const UID made = getLayerUID(db, document.GetUID(), L"Notes \u00e9", true);
    ASSERT_TRUE(made.IsValid());
    EXPECT_EQ(layers->GetCount(), count + 1);
    // The same name in UTF-8, where U+00E9 is the two bytes c3 a9. This checks the conversion from
    // wide text along with the new layer.
    EXPECT_EQ(made, host::LayerUID(db, "Notes \xc3\xa9"));
    // Asking again with permission to create must find the layer just made; otherwise layers of
    // one name would pile up.
    EXPECT_EQ(getLayerUID(db, document.GetUID(), L"Notes \u00e9", true), made);
    EXPECT_EQ(layers->GetCount(), count + 1);

    // When the layer list cannot be had, the answer is an invalid UID even for a layer that
    // exists, and no alert is shown.
    host::ScopedFault fault("ILayerList");
    EXPECT_FALSE(getLayerUID(db, document.GetUID(), L"Layer 1", true).IsValid());
    EXPECT_EQ(errorAlerts(), 0);
}

TEST_F(Commands, ANewFramesSpreadIsTheOneThatHoldsItsCorner) {
    host::InterfacePtr<host::IDocumentLayer> layer(db, host::LayerUID(db, "Layer 1"));
    ASSERT_TRUE(layer);
    const PMRect second = host::Geometry::GetBoundsInPasteboard(host::SpreadRef(db, 1));
    // The corners 1e-9 outside stand for rounding: a corner worked out from a spread's edge may
    // land a hair beyond it and must still find that spread. The far corner shows that the
    // tolerance has an end.
    struct Case {
        const char* what;
        double x, y;
        int spread;  // -1: none
    } cases[] = {
        {"inside the second spread", second.left + 10, second.top + 10, 1},
        {"1e-9 left of the second spread", second.left - 1e-9, second.top + 5, 1},
        {"1e-9 above the second spread", second.left + 5, second.top - 1e-9, 1},
        {"far outside", second.right + 1e6, second.bottom + 1e6, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PMRect rect{c.x, c.y, c.x + 100, c.y + 50};
        // The rectangle is both input and output: it goes in with pasteboard coordinates and comes
        // back in those of the spread. If no spread holds the corner it must come back unchanged.
        const PMRect original = rect;
        UIDRef parent;
        const bool placed = getPageItemCreateData(parent, rect, layer.get(), document);
        EXPECT_EQ(placed, c.spread >= 0);
        if (c.spread < 0) {
            EXPECT_EQ(rect, original);
            continue;
        }
        const UIDRef spread = host::SpreadRef(db, c.spread);
        host::InterfacePtr<host::ISpread> iSpread(spread);
        // The parent is not the spread itself but the spread's own layer that belongs to the given
        // document layer.
        EXPECT_EQ(parent, UIDRef(db, iSpread->GetSpreadLayerUID(host::GetUID(layer.get()))));
        // Takes the result back to the pasteboard to compare it with the input. Two transforms may
        // round, hence the tolerance of 1e-6.
        host::Geometry::TransformInnerRectToPasteboard(spread, rect);
        EXPECT_NEAR(rect.left, original.left, 1e-6);
        EXPECT_NEAR(rect.bottom, original.bottom, 1e-6);
    }
    host::ScopedFault fault("ISpreadList");
    PMRect rect{0, 0, 1, 1};
    UIDRef parent;
    EXPECT_FALSE(getPageItemCreateData(parent, rect, layer.get(), document));
}

TEST_F(Commands, ElementCopiesDropEmptyValuesAndWritingBackDeletesThem) {
    host::InterfacePtr<host::IXMLUtils> utils(host::QueryUtils<host::IXMLUtils>());
    host::InterfacePtr<host::IXMLElementCommands> elements(host::QueryUtils<host::IXMLElementCommands>());
    host::InterfacePtr<host::IXMLAttributeCommands> attributes(host::QueryUtils<host::IXMLAttributeCommands>());
    ASSERT_TRUE(utils && elements && attributes);
    UID tag;
    ASSERT_EQ(elements->CreateTag(utils->GetTagList(db), host::WideString(L"TOVAREF"), host::kInvalidUID, &tag),
              host::kSuccess);
    host::XMLReference ref;
    ASSERT_EQ(elements->CreateElement(tag, UIDRef::gNull, utils->GetRootElement(db), -1, &ref), host::kSuccess);
    for (auto [name, value] : {std::pair{L"ID", L"P-1"}, {L"empty", L""}, {L"old", L"x"}, {L"keep", L"k"}})
        ASSERT_EQ(attributes->CreateAttribute(ref, host::WideString(name), host::WideString(value)), host::kSuccess);
    host::InterfacePtr<host::IIDXMLElement> hostElement(ref.Instantiate());

    // The target starts with another name and an attribute of its own. Neither may show in the
    // result, so the copy replaces what was there instead of merging.
    dtpXMLElement copy(L"stale");
    copy.setAttribute(L"left", L"over");
    copyToDtpXMLElement(copy, hostElement.get());
    // The attribute with the empty value is gone, and the others stand in name order, capitals
    // first, not in the order they were created in.
    EXPECT_EQ(copy.toString(dtpXMLElement::kEmptyElement), L"<TOVAREF ID=\"P-1\" keep=\"k\" old=\"x\" />");
    EXPECT_EQ(toDtpXMLElement(hostElement.get())->toString(dtpXMLElement::kEmptyElement), copy.toString(0));

    dtpXMLElement wanted(L"TOVAREF");
    // One attribute for each outcome: ID gets a new value, old is deleted because its value is
    // empty, new is created and keep stays. The element's attribute called empty is not in this
    // list and must be deleted too.
    wanted.fAttributes = {{L"ID", L"P-2"}, {L"old", L""}, {L"new", L"n"}, {L"keep", L"k"}};
    setElementAttributes(hostElement.get(), wanted);
    std::vector<std::pair<std::wstring, std::wstring>> now;
    for (int i = 0; i < hostElement->GetAttributeCount(); ++i)
        now.emplace_back(hostElement->GetAttributeNameAt(i).ToWString(), hostElement->GetAttributeValueAt(i).ToWString());
    // Sorted because the test is about which attributes remain, not about the order the host lists
    // them in.
    std::sort(now.begin(), now.end());
    const std::vector<std::pair<std::wstring, std::wstring>> expected = {{L"ID", L"P-2"}, {L"keep", L"k"}, {L"new", L"n"}};
    EXPECT_EQ(now, expected);
    EXPECT_EQ(errorAlerts(), 0);

    // A failed change is reported and the others still happen.
    dtpXMLElement more(L"TOVAREF");
    more.fAttributes = {{L"ID", L"P-3"}, {L"keep", L"k"}, {L"new", L"n"}, {L"z", L"1"}};
    {
        // One value change fails. The attribute z does not exist yet, and it must be created all
        // the same.
        host::ScopedFault fault("SetAttributeValue", host::kFailure, 1);
        setElementAttributes(hostElement.get(), more);
    }
    EXPECT_EQ(hostElement->GetAttributeValue(host::WideString(L"z")).ToWString(), L"1");
    setElementAttributes(nullptr, more);
}

TEST_F(Commands, TheOwningFrameIsFoundUpTheHierarchy) {
    const UID frame = host::AddTextFrame(db, 0, {10, 10, 110, 60});
    const UIDRef frameRef(db, frame);
    EXPECT_EQ(getOwningSplineItem(frameRef), frameRef);
    const UID column = host::TextUtils::GetMultiColumnOf(frameRef);
    ASSERT_TRUE(column.IsValid());
    // From the column inside the frame the search climbs to the frame, and a frame is its own
    // answer. A spread has no frame above it, so it gives the null reference, as the null
    // reference itself does.
    EXPECT_EQ(getOwningSplineItem(UIDRef(db, column)), frameRef);
    EXPECT_EQ(getOwningSplineItem(host::SpreadRef(db, 0)), UIDRef::gNull);
    EXPECT_EQ(getOwningSplineItem(UIDRef::gNull), UIDRef::gNull);
}

TEST_F(Commands, TheMessageFrameListsEachErrorOnceOldestFirst) {
    logMessage(DTP_POS, kLogError, "A");
    logMessage(DTP_POS, kLogError, "B");
    logMessage(DTP_POS, kLogWarning, "W");
    // A is logged a second time and takes the place of its latest entry, so the list runs B, A and
    // then the server's line. The warning W is left out.
    logMessage(DTP_POS, kLogError, "A");
    logMessage(DTP_POS, kLogError, "<cs:20>server said");
    const std::vector<UID> before = host::LayoutUtils::AllPageItems(db);
    ASSERT_TRUE(createMessageFrame(document));
    const std::vector<UID> made = newItems(before);
    ASSERT_EQ(made.size(), 1u);
    // Plain text: what the server said stays as it said it.
    EXPECT_EQ(storyText(made[0]), u"B\r\nA\r\n<cs:20>server said\r\n\r");
    EXPECT_EQ(host::LayoutUtils::GetDocLayerOf(UIDRef(db, made[0])), host::LayerUID(db, "Layer 1"));
    // Over the first page's margins.
    const UIDRef page = host::PageRef(db, 0);
    PMRect margins = host::Geometry::GetBoundsInPasteboard(page);
    const PMRect frame = host::Geometry::GetBoundsInPasteboard(UIDRef(db, made[0]));
    // The rectangle called margins holds the bounds of the whole page; the frame has to lie 36
    // inside them on each side.
    EXPECT_NEAR(frame.left, margins.left + 36, 1e-6);
    EXPECT_NEAR(frame.top, margins.top + 36, 1e-6);
    EXPECT_NEAR(frame.right, margins.right - 36, 1e-6);
    EXPECT_NEAR(frame.bottom, margins.bottom - 36, 1e-6);
}

TEST_F(Commands, TheMessageFrameTakesTheFirstLayerByNameOrMakesLayerOne) {
    // Alpha is added last but comes first by name, so the order in which the layers were made
    // cannot explain the choice.
    host::IDataBase* named = host::DocumentBuilder().Layer("Zeta").Layer("Alpha").Build();
    const std::vector<UID> before = host::LayoutUtils::AllPageItems(named);
    ASSERT_TRUE(createMessageFrame(host::LayoutUtils::GetDocument(named)));
    ASSERT_EQ(host::LayoutUtils::AllPageItems(named).size(), before.size() + 1);
    const UID frame = host::LayoutUtils::AllPageItems(named).back();
    EXPECT_EQ(host::LayoutUtils::GetDocLayerOf(UIDRef(named, frame)), host::LayerUID(named, "Alpha"));
    host::InterfacePtr<host::ITextModel> model(host::StoryOf(named, frame));
    EXPECT_EQ(model->TotalLength(), 1);  // no errors: an empty frame

    // A document that lists no layer gets "Layer 1", made for it.
    host::IDataBase* other = host::DocumentBuilder().Layer("Other").Build();
    const UIDRef otherDoc = host::LayoutUtils::GetDocument(other);
    // The builder makes a "Layer 1" itself. It is deleted here so that finding one at the end
    // proves that the call made it.
    ASSERT_EQ(host::LayoutCmds::DeleteLayer(UIDRef(other, host::LayerUID(other, "Layer 1"))), host::kSuccess);
    host::InterfacePtr<host::ILayerList> layers(otherDoc);
    // Logged only now, so the frame made above had nothing to show while the next one has a line.
    logMessage(DTP_POS, kLogError, "lost");
    {
        // The listing reads no layer; the frame's own layer reads again.
        host::ScopedFault unlisted("IDocumentLayer", host::kFailure, layers->GetCount());
        ASSERT_TRUE(createMessageFrame(otherDoc));
    }
    ASSERT_TRUE(host::LayerUID(other, "Layer 1").IsValid());
    const UID message = host::LayoutUtils::AllPageItems(other).back();
    EXPECT_EQ(host::LayoutUtils::GetDocLayerOf(UIDRef(other, message)), host::LayerUID(other, "Layer 1"));
    EXPECT_EQ(storyText(other, message), u"lost\r\n\r");
}

}  // namespace
}  // namespace indesigntest
