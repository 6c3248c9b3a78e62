// The tag factory: names to classes, and the tags an update restricted by
// its options leaves alone.
#include "logic/data/dtpUpdateOptions.h"
#include "logic/tags/dtpAttributeGroupRef.h"
#include "logic/tags/dtpCondRef.h"
#include "logic/tags/dtpRepeatRef.h"
#include "logic/tags/dtpTableRef.h"
#include "logic/tags/dtpTextRef.h"
#include "tests/tags/TagsTestSupport.h"

#include <typeinfo>

using namespace tagstest;

namespace {

class Factory : public TagTest {
protected:
    // The factory's answer for the first tag of the story.
    std::unique_ptr<dtpRef> make(const std::wstring& story, const dtpUpdateOptions* options, bool& hasValue)
    {
        setStory(story);
        dtpPageItemText& text = item(options);
        std::unique_ptr<dtpTOVATextIterator> iterator = createTextIterator(*text.getPageItemTextHelper());
        iterator->next();
        std::unique_ptr<dtpRef> tag;
        createRefHandler(tag, &text, iterator.get(), hasValue, nullptr);
        return tag;
    }
};

}  // namespace

TEST_F(Factory, NamesAndClasses)
{
    const struct {
        const wchar_t* fTag;
        const std::type_info* fClass;
    } cases[] = {
        {L"<TOVAREF A=\"A-NAME\" />", &typeid(dtpTextRef)},
        {L"<TOVACOND ></TOVACOND>", &typeid(dtpCondRef)},
        {L"<TOVAREPEAT ></TOVAREPEAT>", &typeid(dtpRepeatRef)},
        {L"<TOVAOBJ ></TOVAOBJ>", &typeid(dtpRepeatObjectRef)},
        {L"<TOVAGROUP ></TOVAGROUP>", &typeid(dtpAttributeGroupRef)},
        {L"<TOVAAGOBJ ></TOVAAGOBJ>", &typeid(dtpAttributeGroupAttributeRef)},
        {L"<TOVATABLE />", &typeid(dtpTableRef)},
        // Whole, case-sensitive names only.
        {L"<TOVAREFX A=\"A-NAME\" />", nullptr},
        {L"<tovaref A=\"A-NAME\" />", nullptr},
    };
    for (const auto& c : cases) {
        bool hasValue = false;
        std::unique_ptr<dtpRef> tag = make(c.fTag, nullptr, hasValue);
        if (!c.fClass) {
            EXPECT_FALSE(tag) << c.fTag;
            continue;
        }
        ASSERT_TRUE(tag) << c.fTag;
        EXPECT_EQ(typeid(*tag), *c.fClass) << c.fTag;
        EXPECT_FALSE(hasValue);
    }
    // No iterator: nothing.
    bool hasValue = false;
    std::unique_ptr<dtpRef> none;
    createRefHandler(none, &item(), nullptr, hasValue, nullptr);
    EXPECT_FALSE(none);
}

TEST_F(Factory, UpdateOptionRules)
{
    frame().fPosition.fMountObject = product(L"P-1");
    dtpUpdateOptions nameOnly(false, false, false);
    nameOnly.fAttrList.insert(dtpAttribID(L"A-NAME"));
    nameOnly.fObjectRef = product(L"P-1");
    dtpUpdateOptions otherObject(true);
    otherObject.fObjectRef = product(L"P-2");
    dtpUpdateOptions noGroups(true);
    noGroups.fAttrGroup = false;
    dtpUpdateOptions anyObject(false, false, false);
    anyObject.fAttrList.insert(dtpAttribID(L"A-NAME"));

    const std::wstring name = L"<TOVAREF A=\"A-NAME\" />";
    const std::wstring price = L"<TOVAREF A=\"A-PRICE\" />";
    const std::wstring repeat = L"<TOVAREPEAT ></TOVAREPEAT>";
    const std::wstring group = L"<TOVAGROUP ></TOVAGROUP>";
    const struct {
        const std::wstring* fTag;
        const dtpUpdateOptions* fOptions;
        bool fMade;
    } cases[] = {
        {&name, &nameOnly, true},       {&price, &nameOnly, false},     {&name, &otherObject, false},
        {&name, &anyObject, true},      {&repeat, &anyObject, true},    {&repeat, &otherObject, false},
        {&group, &noGroups, false},     {&group, &otherObject, false},  {&group, &anyObject, false},
        {&group, nullptr, true},
    };
    for (const auto& c : cases) {
        bool hasValue = false;
        EXPECT_EQ(make(*c.fTag, c.fOptions, hasValue) != nullptr, c.fMade) << *c.fTag;
        EXPECT_FALSE(hasValue) << *c.fTag;  // literal tags
    }
    // Condition, copy and group copy tags are made whatever the options exclude.
    dtpUpdateOptions nothing = dtpUpdateOptions::emptyOptions();
    nothing.fObjectRef = product(L"P-2");
    for (const wchar_t* tag : {L"<TOVACOND ></TOVACOND>", L"<TOVAOBJ ></TOVAOBJ>", L"<TOVAAGOBJ ></TOVAAGOBJ>"}) {
        bool hasValue = false;
        EXPECT_TRUE(make(tag, &nothing, hasValue)) << tag;
    }
}

TEST_F(Factory, ExcludedResolvedTagHasValue)
{
    frame().fPosition.fMountObject = product(L"P-1");
    dtpUpdateOptions priceOnly(false, false, false);
    priceOnly.fAttrList.insert(dtpAttribID(L"A-PRICE"));
    // A resolved mark left alone keeps its value: the flag is set.
    setStory(L"x");
    dtpXMLElement tag(L"TOVAREF");
    tag.setAttribute(L"A", L"A-NAME");
    fStory.mark(tag, 0, 1);
    dtpPageItemText& text = item(&priceOnly);
    std::unique_ptr<dtpTOVATextIterator> iterator = createTextIterator(*text.getPageItemTextHelper());
    ASSERT_EQ(iterator->next(), dtpTOVATextIterator::kHostElement);
    bool hasValue = false;
    std::unique_ptr<dtpRef> made;
    createRefHandler(made, &text, iterator.get(), hasValue, nullptr);
    EXPECT_FALSE(made);
    EXPECT_TRUE(hasValue);
}
