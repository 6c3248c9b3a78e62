/*
 * Picks an icon name for a server object from its object type and user type, and moves that name
 * in and out of a row's icon widget. Both choosers test the object type first and leave the rest
 * to one shared table search, telling it which kind of row is asking. The name travels as the
 * widget's text, so nothing is remembered here between calls.
 */
#include "ui/indesign/trees/inTOVAUIRowIcons.h"

#include "host/ui/WidgetData.h"
#include "host/ui/Widgets.h"
#include "logic/indesign/adapter/inTOVAStringUtils.h"

using namespace host;

namespace {

// Which rows know a user type: the structure tree's, the type-ahead
// results' (which know an actual page by its object type only) or both.
enum class Rows { kBoth, kStructure, kMatches };

// The user type is compared as a whole and with its case, so "Table type" would not match "table
// type".
struct UserTypeIcon {
    const wchar_t* userType;
    const wchar_t* icon;
    Rows rows;
};

// Searched from the top, and the first entry that fits wins. "Actual Page" is left to the
// structure tree because forMatch settles that name by object type before it gets here.
const UserTypeIcon kUserTypeIcons[] = {
    {L"Actual Page", L"FlatPlannerPage.gif", Rows::kStructure},
    {L"orvik.normalattribute", L"Attribute.gif", Rows::kMatches},
    {L"orvik.grouping attribute", L"AttributeGroup.gif", Rows::kMatches},
    {L"table type", L"TableTypes.gif", Rows::kMatches},
    {L"referencetype.product", L"ProductReference.gif", Rows::kMatches},
    {L"referencetype.classification", L"ClassificationReference.gif", Rows::kMatches},
    {L"referencetype.asset", L"AssetReference.gif", Rows::kMatches},
    {L"referencetype.entity", L"EntityReference.gif", Rows::kMatches},
    {L"Term-list user-type root", L"TermsList.gif", Rows::kMatches},
    {L"InDesign Document", L"PublicationDocument.gif", Rows::kBoth},
    {L"Quark Document", L"PublicationDocument.gif", Rows::kBoth},
    {L"orvik.ProductTemplate.InDesign", L"ProductTemplate.png", Rows::kBoth},
    {L"orvik.PriceTemplate.InDesign", L"ProductTemplate.png", Rows::kBoth},
    {L"orvik.PageTemplate.InDesign", L"PageTemplate.png", Rows::kBoth},
    {L"orvik.Master Document.InDesign", L"PublicationTemplate.png", Rows::kBoth},
};

// A type that is listed only for the other kind of row counts as unlisted: "table type" gives
// "TableTypes.gif" for kMatches but comes back as "table type" for kStructure. An empty user type
// gives an empty name.
std::wstring byUserType(const std::wstring& userType, Rows rows)
{
    for (const UserTypeIcon& entry : kUserTypeIcons)
        if ((entry.rows == Rows::kBoth || entry.rows == rows) && userType == entry.userType)
            return entry.icon;
    return userType;
}

}  // namespace

namespace inTOVAUIRowIcons {

std::wstring forStructureNode(const std::wstring& objectType, const std::wstring& userType)
{
    // The object type outranks the table: a "Version" whose user type is "InDesign Document" gets
    // Version.gif, not PublicationDocument.gif.
    if (objectType == L"Version")
        return L"Version.gif";
    return byUserType(userType, Rows::kStructure);
}

std::wstring forMatch(const std::wstring& objectType, const std::wstring& userType)
{
    if (objectType == L"Version")
        return L"Version.gif";
    if (objectType == L"Actual Page")
        return L"FlatPlannerPage.gif";
    return byUserType(userType, Rows::kMatches);
}

void setIconName(IControlView* icon, const std::wstring& name)
{
    InterfacePtr<ITextControlData> text(icon, kTextControlDataIID);
    // A widget without text data is passed over without a log entry.
    if (text)
        text->SetString(WStringToPMString(name), true, false);
}

std::wstring getIconName(const IControlView* icon)
{
    InterfacePtr<ITextControlData> text(icon, kTextControlDataIID);
    // An empty result can mean an empty name or a widget that carries no text data.
    return text ? PMStringToWString(text->GetString()) : std::wstring();
}

}  // namespace inTOVAUIRowIcons
