// A document with text frames for the text model's tests, and helpers that
// build story text and read composed lines.
#pragma once

#include "HostFixture.h"
#include "host/text/TextCmds.h"
#include "host/text/Utilities.h"
#include "host/text/XML.h"

#include <string>

namespace hosttest {

class TextTest : public HostTest {
protected:
    void SetUp() override;
    // A text frame on page 0, its rectangle relative to the page.
    UID Frame(const PMRect& onPage, int columns = 1, PMReal gutter = 12);
    UIDRef Story(UID frame) const { return StoryOf(fDB, frame); }
    InterfacePtr<ITextModel> Model(UID frame) const { return InterfacePtr<ITextModel>(Story(frame), kTextModelIID); }
    // Sets the default paragraph style's point size (leading stays automatic).
    void DefaultSize(PMReal size);
    std::vector<std::uint8_t> Bytes() const { return DocUtils::DocumentBytes(fDB); }
    template <class I>
    InterfacePtr<I> Utils() const {
        return InterfacePtr<I>(QueryUtils<I>());
    }

    IDataBase* fDB = nullptr;
};

// `count` four-letter words separated by spaces, ending with a carriage return.
std::u16string Words(int count, char16_t letter = u'a');
// The same without the carriage return, for the story's last paragraph.
std::u16string Para(int count, char16_t letter = u'a');
std::u16string U(const std::string& ascii);

}  // namespace hosttest
