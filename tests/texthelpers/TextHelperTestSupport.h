// A stand-in document with one text frame, its story and the frame's text
// helper, and a dump of everything a text edit can change, so a failed
// edit can be shown to leave the document as it was.
#pragma once

#include "host/Documents.h"
#include "host/Session.h"
#include "host/text/TaggedText.h"
#include "host/text/Text.h"
#include "host/text/TextCmds.h"
#include "host/text/XML.h"
#include "logic/indesign/plugin/inTOVALogicRegistry.h"
#include "logic/indesign/text/inTOVAPageItemTextHelpers.h"
#include "tests/indesign/IndesignTestSupport.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace texthelpertest {

// Holds a document of one page whose text frame is 200 points wide and 400 high, made anew for
// each test, so edits never carry over. Tests act through fHelper or base() and compare text(),
// style names or dump() before and after.
class TextHelperTest : public indesigntest::HostBindingTest {
protected:
    void SetUp() override {
        HostBindingTest::SetUp();
        // Registration comes before the document is built, and the helper last, since it is made
        // from the frame's reference.
        inTOVALogicRegistry::ensureRegistered();
        fDB = host::DocumentBuilder().Spreads({1}).Build();
        fFrame = host::AddTextFrame(fDB, 0, {36, 36, 236, 436});
        fStory = host::StoryOf(fDB, fFrame);
        fHelper = std::make_unique<inTOVAPageItemTextHelper>(host::UIDRef(fDB, fFrame));
    }
    void TearDown() override {
        // Left to the fixture's destructor, the helper would outlive the base's TearDown; it
        // refers to a frame in the document, so it is dropped first.
        fHelper.reset();
        HostBindingTest::TearDown();
    }

    // The base's own operations (the frame helper hides some overloads).
    inTOVAPageItemBaseTextHelper& base() { return *fHelper; }

    // A failed assertion returns from this function only; the calling test runs on with the old
    // text.
    void setText(const std::u16string& text) { ASSERT_TRUE(host::SetStoryText(fStory, text)); }
    host::InterfacePtr<host::ITextModel> model() const { return host::InterfacePtr<host::ITextModel>(fStory); }
    std::u16string text() const {
        auto m = model();
        return m->GetText(0, m->TotalLength());
    }
    std::wstring wtext() const { return host::WideString(text()).ToWString(); }
    host::UID paraStyle(const char* name) const {
        return host::TextUtils::FindStyle(fDB, host::StyleKind::kParagraph, host::PMString(name));
    }
    // A paragraph whose style can't be read gives "?", so the comparison fails in the test instead
    // of a null pointer being used.
    std::string styleNameAt(std::int32_t index) const {
        host::InterfacePtr<host::IStyleInfo> info(fDB, model()->GetParaStyleUID(index));
        return info ? info->GetName().GetUTF8String() : std::string("?");
    }
    host::UIDRef workspace() const { return host::Session::Get()->GetActiveWorkspace(); }
    // These preferences hang on the session's workspace, not on the document, so a text edit that
    // changes them for an export has to put them back itself.
    std::pair<int, int> exportPrefs() const {
        host::InterfacePtr<host::ITaggedTextExportPrefs> prefs(workspace());
        return {prefs->GetTagNames(), prefs->GetEncoding()};
    }

    // Every story's text with its runs, the styles, hyperlinks and elements.
    std::string dump() const {
        // The result is meant for comparing two strings from the same document: it contains raw
        // UIDs, which need not match in another one.
        std::ostringstream out;
        for (host::UID uid : host::TextUtils::AllStories(fDB)) {
            host::InterfacePtr<host::ITextModel> m(fDB, uid);
            out << "story " << uid.Get() << " \"" << host::WideString(m->GetText(0, m->TotalLength())).ToUTF8()
                << "\"\n";
            // Paragraph runs come first, then character runs. A paragraph run of 5 characters from
            // index 3 with style 12 prints as " p 3+5 12".
            for (bool para : {true, false})
                for (const host::TextRun& r : para ? m->GetParaRuns(0, m->TotalLength()) : m->GetCharRuns(0, m->TotalLength())) {
                    out << (para ? " p " : " c ") << r.start << "+" << r.length << " " << r.style.Get();
                    // Both the number and the text of an override are written, whichever it uses,
                    // so a change in either shows.
                    for (const auto& [k, v] : r.overrides)
                        out << " " << k << "=" << v.number << host::WideString(v.text).ToUTF8();
                    out << "\n";
                }
            for (host::UID e : m->GetElementsIn(0, m->TotalLength()))
                out << " element " << e.Get() << "\n";
        }
        auto styles = host::TextUtils::QueryStyleTable(fDB);
        for (auto kind : {host::StyleKind::kParagraph, host::StyleKind::kCharacter})
            for (host::UID s : styles->GetStyles(kind))
                out << "style " << host::InterfacePtr<host::IStyleInfo>(fDB, s)->GetName().GetUTF8String() << "\n";
        auto links = host::TaggedText::QueryHyperlinkTable(fDB);
        out << "links " << links->GetHyperlinks().size() << " destinations " << links->GetDestinations().size() << "\n";
        const auto prefs = exportPrefs();
        out << "prefs " << prefs.first << " " << prefs.second << "\n";
        return out.str();
    }

    // A plain pointer to the built document; the fixture does not delete it.
    host::IDataBase* fDB = nullptr;
    host::UID fFrame;
    host::UIDRef fStory;
    std::unique_ptr<inTOVAPageItemTextHelper> fHelper;
};

// A helper's extent is its range but for what shows, left at the start.
inline void expectExtentIsTheRange(dtpPageItemTextHelper& text) {
    const dtpTextRange range = text.getTextRange();
    const dtpTextRange extent = text.getTextExtent();
    EXPECT_EQ(extent.fFrameStart, range.fFrameStart);
    EXPECT_EQ(extent.fFrameEnd, range.fFrameEnd);
    EXPECT_EQ(extent.fStoryStart, range.fStoryStart);
    EXPECT_EQ(extent.fStoryLast, range.fStoryLast);
    // Checked against the start, not the range: for a frame starting at 0 whose range shows text
    // up to 40, the extent must still have 0 here.
    EXPECT_EQ(extent.fShownEnd, extent.fFrameStart);
}

}  // namespace texthelpertest
