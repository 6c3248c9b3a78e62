// Small documents for tests, built through the host's own commands:
//
//   IDataBase* db = DocumentBuilder().FacingPages(true).Spreads({1, 2, 2})
//                       .Section(3, "B-", NumberingStyle::kArabic, 1).Build();
//   UID frame = AddFrame(db, 0, {10, 10, 110, 60});
#pragma once

#include "host/Documents.h"
#include "host/Layout.h"

#include <string>
#include <vector>

namespace host {

class DocumentBuilder {
public:
    DocumentBuilder& Name(const std::string& name);
    DocumentBuilder& FacingPages(bool facing);
    DocumentBuilder& PageSize(PMReal width, PMReal height);
    DocumentBuilder& Margins(const PMRect& insets);
    DocumentBuilder& Columns(int count, PMReal gutter);
    DocumentBuilder& Spreads(std::vector<int> pagesPerSpread);
    // Content layers besides "Layer 1", in front of it in this order.
    DocumentBuilder& Layer(const std::string& name);
    // A section starting at a page index; `startNumber` 0 continues the
    // numbering. The first page's section is changed rather than added.
    DocumentBuilder& Section(int pageIndex, const std::string& prefix, NumberingStyle style = NumberingStyle::kArabic,
                             int startNumber = 0, bool includePrefix = false);
    // The document's log ends with an entry of a save on that platform
    // (0 this host), as a document last saved elsewhere has.
    DocumentBuilder& SavedOnPlatform(std::int32_t platform);
    // Needs a session; null when a command failed.
    IDataBase* Build() const;

private:
    struct SectionSpec {
        int pageIndex;
        std::string prefix;
        NumberingStyle style;
        int startNumber;
        bool includePrefix;
    };
    NewDocSpec fSpec;
    std::vector<std::string> fLayers;
    std::vector<SectionSpec> fSections;
    std::vector<std::int32_t> fSavedOn;
};

UIDRef PageRef(IDataBase* db, int pageIndex);
UIDRef SpreadRef(IDataBase* db, int spreadIndex);
// A content layer by name, kInvalidUID when none.
UID LayerUID(IDataBase* db, const std::string& name);
// A frame on a page, its rectangle relative to the page's top left corner,
// on the named layer ("Layer 1" when empty); kInvalidUID on failure.
UID AddFrame(IDataBase* db, int pageIndex, const PMRect& onPage, const std::string& layer = {});
// The spread layer (of the named layer, "Layer 1" when empty) where a new
// item on a page goes; `bounds` turns from page into pasteboard coordinates.
UIDRef PageItemParent(IDataBase* db, int pageIndex, const std::string& layer, PMRect& bounds);

// Text (host/text): a text frame like AddFrame, with `columns` columns and
// its own story; the story of a text frame; a frame's text set to `text`
// (replacing what it had); inline frames anchored at a text index.
UID AddTextFrame(IDataBase* db, int pageIndex, const PMRect& onPage, int columns = 1, PMReal gutter = 12,
                 const std::string& layer = {});
// The same on a master page: page `pageInSpread` of the document's master
// spread `masterIndex` (0: "A-Master"), its items under the pages it is
// applied to.
UID AddMasterTextFrame(IDataBase* db, int masterIndex, int pageInSpread, const PMRect& onPage,
                       const std::string& layer = {});
UIDRef StoryOf(IDataBase* db, UID textFrame);
bool SetStoryText(const UIDRef& story, const std::u16string& text);
// A frame of the given size anchored at `index` (a U+FFFC is inserted).
UID AddInlineFrame(const UIDRef& story, std::int32_t index, PMReal width, PMReal height);

}  // namespace host
