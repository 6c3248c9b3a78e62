// Paragraph styles found by name, last group or group path with ':' while
// styles are made, renamed, undone and redone: the answer is the first
// style of the table that a walk over every style would match, traced or not.
#include "AdapterFixture.h"
#include "host/Builder.h"
#include "host/Documents.h"
#include "host/Layout.h"
#include "host/text/TextCmds.h"
#include "logic/indesign/adapter/inTOVACompatUtils.h"

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr char16_t kSeparator = 0xE00B;

// The walk: plain name, whole path, or the path with ':' for the separator.
host::UID walk(host::IDataBase* db, const std::u16string& wanted)
{
    host::InterfacePtr<host::IStyleTable> table(host::TextUtils::QueryStyleTable(db));
    for (host::UID uid : table->GetStyles(host::StyleKind::kParagraph)) {
        host::InterfacePtr<host::IStyleInfo> info(host::UIDRef(db, uid), host::kStyleInfoIID);
        const std::u16string path = info->GetName().GetWideString().Units();
        const auto last = path.rfind(kSeparator);
        if (path == wanted || (last != std::u16string::npos && path.substr(last + 1) == wanted))
            return uid;
        std::u16string colons = path;
        std::replace(colons.begin(), colons.end(), kSeparator, u':');
        if (last != std::u16string::npos && colons == wanted)
            return uid;
    }
    return host::kInvalidUID;
}

class StyleNameLookup : public AdapterTest {
protected:
    // Names over few letters and groups, so that many share a last group.
    std::u16string randomName()
    {
        static const char16_t* const kParts[] = {u"A", u"B", u"Body", u"G", u"Head"};
        std::u16string name;
        const int groups = pick(0, 2);
        for (int i = 0; i < groups; ++i)
            name += std::u16string(kParts[pick(0, 4)]) + kSeparator;
        return name + kParts[pick(0, 4)];
    }
    // What callers ask: a name as it is, its last group, or its path with ':'.
    std::u16string randomQuery()
    {
        std::u16string name = randomName();
        if (pick(0, 1) == 0)
            std::replace(name.begin(), name.end(), kSeparator, u':');
        else if (const auto last = name.rfind(kSeparator); last != std::u16string::npos && pick(0, 1) == 0)
            name = name.substr(last + 1);
        return name;
    }
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(fRandom); }
    std::mt19937 fRandom{105};
};

TEST_F(StyleNameLookup, AnswersAsAWalkThroughMakingRenamingAndUndo)
{
    host::IDataBase* db = host::DocumentBuilder().Spreads({1}).Build();
    host::CmdUtils::ClearUndoHistory(db);
    host::InterfacePtr<host::IDocument> document(host::LayoutUtils::GetDocument(db));
    ASSERT_TRUE(document);
    int found = 0;
    for (int step = 0; step < 300; ++step) {
        host::ErrorUtils::PMSetGlobalErrorCode(host::kSuccess);
        const int op = pick(0, 9);
        if (op <= 4) {
            host::TextCmds::CreateStyle(db, host::StyleKind::kParagraph,
                                        host::PMString(host::WideString(randomName())), {});
        } else if (op <= 6) {
            host::InterfacePtr<host::IStyleTable> table(host::TextUtils::QueryStyleTable(db));
            const auto& styles = table->GetStyles(host::StyleKind::kParagraph);
            const host::UID style = styles[static_cast<std::size_t>(pick(0, static_cast<int>(styles.size()) - 1))];
            host::TextCmds::EditStyle(host::UIDRef(db, style), {}, {}, host::PMString(host::WideString(randomName())));
        } else if (op <= 8 && host::CmdUtils::CanUndo(db)) {
            host::CmdUtils::Undo(db);
        } else if (host::CmdUtils::CanRedo(db)) {
            host::CmdUtils::Redo(db);
        }
        for (int q = 0; q < 8; ++q) {
            const std::u16string wanted = randomQuery();
            const host::UID expected = walk(db, wanted);
            ASSERT_EQ(inTOVACompatUtils::getParaStyleUID(document.get(), host::PMString(host::WideString(wanted))),
                      expected)
                << "step " << step;
            found += expected.IsValid() ? 1 : 0;
        }
    }
    EXPECT_GT(found, 300);  // most questions had an answer, not only none

    // Traced, the walk itself answers: the same.
    logCategories({"inTOVACompatUtils"});
    for (int q = 0; q < 40; ++q) {
        const std::u16string wanted = randomQuery();
        EXPECT_EQ(inTOVACompatUtils::getParaStyleUID(document.get(), host::PMString(host::WideString(wanted))),
                  walk(db, wanted));
    }
    EXPECT_NE(outLog().find("doesn't match style name"), std::string::npos);
}

}  // namespace
