#include "ui/indesign/trees/inTOVAUIRowIcons.h"

#include "host/ui/WidgetData.h"
#include "host/ui/Widgets.h"
#include "logic/indesign/adapter/inTOVAStringUtils.h"

using namespace host;

namespace {

struct UserTypeIcon {
    const wchar_t* userType;
    const wchar_t* icon;
    bool matchesOnly;  // only the type-ahead results know these kinds
};

const UserTypeIcon kUserTypeIcons[] = {
    {L"Actual Page", L"FlatPlannerPage.gif", false},
    {L"orvik.normalattribute", L"Attribute.gif", true},
    {L"orvik.grouping attribute", L"AttributeGroup.gif", true},
    {L"table type", L"TableTypes.gif", true},
    {L"referencetype.product", L"ProductReference.gif", true},
    {L"referencetype.classification", L"ClassificationReference.gif", true},
    {L"referencetype.asset", L"AssetReference.gif", true},
    {L"referencetype.entity", L"EntityReference.gif", true},
    {L"Term-list user-type root", L"TermsList.gif", true},
    {L"InDesign Document", L"PublicationDocument.gif", false},
    {L"Quark Document", L"PublicationDocument.gif", false},
    {L"orvik.ProductTemplate.InDesign", L"ProductTemplate.png", false},
    {L"orvik.PriceTemplate.InDesign", L"ProductTemplate.png", false},
    {L"orvik.PageTemplate.InDesign", L"PageTemplate.png", false},
    {L"orvik.Master Document.InDesign", L"PublicationTemplate.png", false},
};

std::wstring byUserType(const std::wstring& userType, bool match)
{
    for (const UserTypeIcon& entry : kUserTypeIcons)
        if ((match || !entry.matchesOnly) && userType == entry.userType)
            return entry.icon;
    return userType;
}

}  // namespace

namespace inTOVAUIRowIcons {

std::wstring forStructureNode(const std::wstring& objectType, const std::wstring& userType)
{
    if (objectType == L"Version")
        return L"Version.gif";
    return byUserType(userType, false);
}

std::wstring forMatch(const std::wstring& objectType, const std::wstring& userType)
{
    if (objectType == L"Version")
        return L"Version.gif";
    if (objectType == L"Actual Page")
        return L"FlatPlannerPage.gif";
    return byUserType(userType, true);
}

void setIconName(IControlView* icon, const std::wstring& name)
{
    InterfacePtr<ITextControlData> text(icon, kTextControlDataIID);
    if (text)
        text->SetString(WStringToPMString(name), true, false);
}

std::wstring getIconName(const IControlView* icon)
{
    InterfacePtr<ITextControlData> text(icon, kTextControlDataIID);
    return text ? PMStringToWString(text->GetString()) : std::wstring();
}

}  // namespace inTOVAUIRowIcons
