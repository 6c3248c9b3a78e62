// An attribute group written from an empty template on the last of two
// pages, through threaded frames, against the TOVA test server: the page's
// version usage and the page record of a save with page data give the
// values its copies show, never a tag's own text.
#include "SaveTestSupport.h"

#include "host/text/Text.h"
#include "host/text/TextCmds.h"
#include "logic/actions/dtpSaveDocToDBHandler.h"
#include "logic/core/dtpXMLElement.h"
#include "logic/data/dtpAttribID.h"
#include "logic/data/dtpFrameUpdateData.h"
#include "logic/data/dtpUpdateOptions.h"
#include "logic/model/dtpDocumentPlans.h"
#include "logic/place/dtpPageInfo.h"

#include <algorithm>
#include <cwchar>

namespace actionstest {
namespace {

class GroupPageData : public ActionsTest {
protected:
    void SetUp() override {
        ActionsTest::SetUp();
        fDB = newDocument("Group.indd", {1, 1});
        ASSERT_TRUE(fDB);
        fFrames = {host::AddTextFrame(fDB, 0, {36, 36, 576, 136}), host::AddTextFrame(fDB, 1, {36, 36, 576, 736})};
        ASSERT_EQ(host::TextCmds::LinkFrames(host::UIDRef(fDB, fFrames[0]), host::UIDRef(fDB, fFrames[1])),
                  host::kSuccess);
        // Placed for the drill's base version, as a placement marks its frames.
        for (host::UID frame : fFrames) {
            std::unique_ptr<dtpPageItem> item = createPageItem(host::UIDRef(fDB, frame));
            dtpTOVAPageItemDataHolder data = item->getTOVAPageItemData();
            data.fVersions = {L"V-BASE"};
            item->setTOVAPageItemData(data);
        }
        ASSERT_TRUE(host::SetStoryText(host::StoryOf(fDB, fFrames.front()),
                                       u"one\rtwo\rthree\rfour\rfive\rsix\rseven\reight\rData:\r"
                                       u"<TOVAGROUP AG=\"AG-TECH\" RS=\"\\n\" O=\"P-DRILL\" OT=\"Product\" "
                                       u"C=\"CTX-EN\" W=\"WS-MAIN\" VO=\"V-BASE\"></TOVAGROUP>\rend"));
        fDocument = documentOf(fDB);
        dtpUpdateOptions groups(true, false, true);
        groups.fAttrGroup = true;
        ASSERT_TRUE(fDocument->update(groups));
    }
    // Each text a usage of the page gives, sorted.
    std::vector<std::wstring> usedTexts(int page) {
        std::vector<std::wstring> texts;
        for (const auto& [version, usage] : fDocument->getPageNotes(page))
            for (const dtpPageInfo::FrameRecord& frame : usage.fFrames)
                for (const dtpPageInfo::UsageRecord& record : frame.fUsages)
                    if (!record.fText.empty())
                        texts.push_back(record.fText);
        std::sort(texts.begin(), texts.end());
        return texts;
    }
    // The same from the page space data of the save's record of the page.
    std::vector<std::wstring> savedTexts(int page) {
        dtpSaveDocToDBHandler handler(*fDocument, 2, kToolsSection, kEnglish, false, 0, false);
        EXPECT_TRUE(handler.performSave(L"", {}));
        const std::vector<dtpObjectWriteDetail::PageDetail>& pages = handler.getWriteDetail().fPages;
        std::vector<std::wstring> texts;
        if (pages.size() <= static_cast<std::size_t>(page)) {
            ADD_FAILURE() << pages.size() << " page records";
            return texts;
        }
        for (const dtpObjectWriteDetail::Attrib& attribute : pages[static_cast<std::size_t>(page)].fAttributes) {
            if (!(attribute.fAttribID == dtpAttribID::pageSpaceDataAttribID()) || attribute.fValues.empty())
                continue;
            dtpXMLElement root;
            root.parse(attribute.fValues.front());
            for (const dtpXMLElement& frame : root.fChildren)
                for (const dtpXMLElement& usage : frame.fChildren)
                    if (usage.fName == L"Usage" && !usage.getAttributeRef(L"TC").empty())
                        texts.push_back(usage.getAttributeRef(L"TC"));
        }
        std::sort(texts.begin(), texts.end());
        return texts;
    }
    // The second page shows each of the group's text values and no tag text.
    static void expectValues(const std::vector<std::wstring>& texts) {
        for (const wchar_t* value : {L"1.4 kg", L"green / black", L"Two-speed gearbox", L"LED work light"})
            EXPECT_EQ(std::count(texts.begin(), texts.end(), value), 1)
                << std::string(value, value + std::wcslen(value));
        for (const std::wstring& text : texts)
            EXPECT_EQ(text.find(L"TOVA"), std::wstring::npos) << std::string(text.begin(), text.end());
    }

    host::IDataBase* fDB = nullptr;
    std::vector<host::UID> fFrames;
    std::unique_ptr<dtpDocument> fDocument;
};

TEST_F(GroupPageData, ThePagesVersionUsageAndSavedPageDataGiveTheGroupsValues) {
    EXPECT_TRUE(fDocument->getFrameUpdateData(false).empty()) << "right after placing nothing is to do";
    {
        SCOPED_TRACE("version usage");
        expectValues(usedTexts(1));
    }
    {
        SCOPED_TRACE("saved page data");
        expectValues(savedTexts(1));
    }
}

}  // namespace
}  // namespace actionstest
