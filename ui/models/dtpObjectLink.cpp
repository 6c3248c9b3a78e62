/*
 * Converts between link text, stored parameters and the objects shown in the views. Parsing stores
 * values with their percent escapes, and getParam decodes them on each read. One direction builds
 * a link from a view's selection; the other makes the link's version current and opens its object
 * in a view. Link kinds are not the server's object types, so normaliseObjectKind and resolve
 * translate in opposite directions and have to be changed together.
 */
#include "ui/models/dtpObjectLink.h"

#include "logic/core/dtpDB_ID.h"
#include "logic/core/dtpTOVAObjectRef.h"
#include "logic/core/dtpTOVAStringUtils.h"
#include "logic/data/dtpObjectDetail.h"
#include "logic/server/dtpObjectDetailRequest.h"
#include "ui/models/dtpUIDBFacade.h"
#include "ui/models/dtpUIHooks.h"
#include "ui/models/indtpUIDBInterface.h"

#include <cwctype>
#include <vector>

namespace {

const std::wstring kScheme = L"tova://";
// The order matters: resolve picks these by position to pair them with the template references.
// normaliseObjectKind only searches for them inside the kind, so the prefix below does not disturb
// the match.
const wchar_t* const kTemplateKinds[] = {L"PublicationTemplate", L"PageTemplateDocument", L"ProductTemplate",
                                         L"PriceTemplate"};
const wchar_t* const kTemplateDocumentPrefix = L"InDesign";

// The escape "%XX" at position i; -1 when there is none.
int escapeAt(const std::wstring& text, size_t i)
{
    // Both digits must exist, so a "%4" at the end of the text is no escape and stays as written.
    if (text[i] != L'%' || i + 2 >= text.size())
        return -1;
    int high = dtpTOVAStringUtils::hexDigit(text[i + 1]);
    int low = dtpTOVAStringUtils::hexDigit(text[i + 2]);
    // "%C3" gives 12 * 16 + 3 = 195.
    return high < 0 || low < 0 ? -1 : high * 16 + low;
}

// The length of the well-formed UTF-8 sequence at bytes[i], 0 when there is none.
size_t utf8Sequence(const std::vector<unsigned char>& bytes, size_t i, wchar_t& decoded)
{
    unsigned char lead = bytes[i];
    size_t length = 0;
    uint32_t value = 0;
    uint32_t minimum = 0;
    // Leads 0xC0 and 0xC1 could only begin overlong forms, and leads above 0xF4 would exceed
    // U+10FFFF, so they end in the last branch with continuation bytes that have no lead.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, value = lead & 0x1F, minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, value = lead & 0x0F, minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, value = lead & 0x07, minimum = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the run is refused before its missing bytes are read.
    if (i + length > bytes.size())
        return 0;
    for (size_t k = 1; k < length; ++k) {
        if ((bytes[i + k] & 0xC0) != 0x80)
            return 0;
        // Each continuation byte adds six bits. For C3 A9 the lead leaves 3, and 3 * 64 + 0x29 =
        // 233, which is U+00E9.
        value = value << 6 | (bytes[i + k] & 0x3F);
    }
    // The minimum rejects overlong forms: E0 80 AF decodes to 0x2F, below the 0x800 that three
    // bytes must reach. Surrogates and values past the Unicode range are refused too.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    decoded = static_cast<wchar_t>(value);
    return length;
}

// A run of escaped bytes: well-formed UTF-8 as its characters, any other
// byte as the character of its code. Links from tasks and the user escape
// their values' UTF-8, as URLs do, and a byte per character would name
// another object ("%C3%A9" is one "\u00E9", not two characters).
void appendBytes(const std::vector<unsigned char>& bytes, std::wstring& out)
{
    for (size_t i = 0; i < bytes.size();) {
        wchar_t decoded = 0;
        size_t length = utf8Sequence(bytes, i, decoded);
        if (length) {
            out += decoded;
            i += length;
        } else {
            out += static_cast<wchar_t>(bytes[i++]);
        }
    }
}

// Adjacent escapes are collected before decoding, because one character may be spread over several
// of them. A raw character ends the run.
std::wstring decode(const std::wstring& stored)
{
    std::wstring out;
    std::vector<unsigned char> run;
    for (size_t i = 0; i < stored.size();) {
        int byte = escapeAt(stored, i);
        if (byte >= 0) {
            run.push_back(static_cast<unsigned char>(byte));
            i += 3;
            continue;
        }
        appendBytes(run, out);
        run.clear();
        out += stored[i++];
    }
    // Without this last flush a value that ends in an escape would lose its final characters.
    appendBytes(run, out);
    return out;
}

// The characters that would change the link's reading when written raw.
std::wstring encode(const std::wstring& value)
{
    std::wstring out;
    // "=" can stay raw because parseParam splits at the first one only, so a value such as "a=b"
    // is read back whole.
    for (wchar_t c : value) {
        switch (c) {
        case L'%': out += L"%25"; break;
        case L'&': out += L"%26"; break;
        case L'+': out += L"%2B"; break;
        case L' ': out += L'+'; break;
        default: out += c;
        }
    }
    return out;
}

std::wstring withFirst(std::wstring text, bool upper)
{
    if (!text.empty())
        text[0] = static_cast<wchar_t>(upper ? std::towupper(text[0]) : std::towlower(text[0]));
    return text;
}

}  // namespace

void dtpObjectLink::parse(const std::wstring& text)
{
    fKind.clear();
    fParams.clear();
    // The scheme must stand at the very start and is compared case by case.
    if (text.compare(0, kScheme.size(), kScheme) != 0)
        return;
    size_t question = text.find(L'?');
    if (question == std::wstring::npos)
        return;
    fKind = text.substr(kScheme.size(), question - kScheme.size());
    size_t start = question + 1;
    for (;;) {
        size_t amp = text.find(L'&', start);
        std::wstring piece = text.substr(start, amp == std::wstring::npos ? std::wstring::npos : amp - start);
        // Done before any percent escape is decoded, so an escaped plus, "%2B", still reads as a
        // plus and not as a space.
        for (wchar_t& c : piece)
            if (c == L'+')
                c = L' ';
        parseParam(piece);
        if (amp == std::wstring::npos)
            break;
        start = amp + 1;
    }
}

void dtpObjectLink::parseParam(const std::wstring& piece)
{
    // When a key occurs twice in a link, the later piece overwrites the earlier one.
    size_t equals = piece.find(L'=');
    if (equals == std::wstring::npos)
        fParams[piece] = std::wstring();
    else
        fParams[piece.substr(0, equals)] = piece.substr(equals + 1);
}

std::wstring dtpObjectLink::getParam(const std::wstring& key) const
{
    auto found = fParams.find(key);
    return found == fParams.end() ? std::wstring() : decode(found->second);
}

void dtpObjectLink::setParam(const std::wstring& key, const std::wstring& value)
{
    if (!value.empty())
        fParams[key] = encode(value);
}

std::wstring dtpObjectLink::getEditor() const
{
    std::wstring editor = getParam(L"editor");
    return editor == kStructureView || editor == kPublicationView ? editor : std::wstring();
}

dtpContextID dtpObjectLink::getContextID() const
{
    return dtpContextID(getParam(L"contextid"));
}

dtpWorkspaceID dtpObjectLink::getWorkspaceID() const
{
    return dtpWorkspaceID(getParam(L"workspaceid"));
}

dtpTOVAObjectRef dtpObjectLink::normaliseObjectKind() const
{
    std::wstring id = getParam(L"id");
    if (fKind == L"PlannedPage")
        return createPlannedPageObjectRef(id);
    if (fKind == L"publicationdocument")
        return createAssetObjectRef(id, 1);
    if (fKind == L"ActualPage")
        return dtpTOVAObjectRef(id, L"Actual Page");
    // A substring match, so a template kind is recognised with or without the prefix resolve puts
    // in front. All four lead to the same object type.
    for (const wchar_t* kind : kTemplateKinds)
        if (fKind.find(kind) != std::wstring::npos)
            return dtpTOVAObjectRef(id, L"DTPDocument");
    // Undoes the lowered first letter that resolve writes for other types: "section" becomes
    // "Section".
    return dtpTOVAObjectRef(id, withFirst(fKind, true));
}

dtpObjectLink& dtpObjectLink::resolve(const std::wstring& editor)
{
    // Cleared before the selection is read, so the early return below leaves an empty link and not
    // the previous one.
    fKind.clear();
    fParams.clear();
    dtpTOVAObjectRef object;
    std::wstring userType;
    // Only the tree view fills userType; with the publication view it stays empty.
    if (editor == kPublicationView)
        object = inTOVAPublicationViewUtils::getSelectedObjectLink();
    else
        inTOVATreeViewUtils::getSelectedObject(object, userType);
    if (object.fObjectType.empty())
        return *this;

    const std::pair<dtpTOVAObjectRef, const wchar_t*> templates[] = {
        {createMasterDocumentObjectRef(), kTemplateKinds[0]},
        {createPageTemplateObjectRef(), kTemplateKinds[1]},
        {createProductTemplateObjectRef(), kTemplateKinds[2]},
        {createPriceTemplateObjectRef(), kTemplateKinds[3]},
    };
    // Planned pages are settled by object type before the user type is looked at. After them the
    // first matching template wins, and only then do the general types get their turn.
    if (object.fObjectType == createPlannedPageObjectRef(std::wstring()).fObjectType) {
        fKind = L"PlannedPage";
    } else {
        for (const auto& [reference, kind] : templates)
            if (fKind.empty() && userType == reference.fObjectType)
                fKind = std::wstring(kTemplateDocumentPrefix) + kind;
        if (fKind.empty()) {
            if (object.fObjectType == L"DTPDocument")
                fKind = L"publicationdocument";
            else if (object.fObjectType == L"Actual Page")
                fKind = L"ActualPage";
            else
                fKind = withFirst(object.fObjectType, false);
        }
    }
    // The parameters were cleared above and setParam skips empty values, so a part the version or
    // selection lacks is left out of the link.
    const dtpVersionDetail& version = dtpUIDBFacade::instance().getCurrentVersionDetail();
    setParam(L"contextid", version.fContextID.fID);
    setParam(L"versionid", version.fVersionID);
    setParam(L"workspaceid", version.fWorkspaceID.fID);
    setParam(L"id", object.fObjectID);
    setParam(L"editor", editor);
    return *this;
}

std::wstring dtpObjectLink::toString() const
{
    std::wstring text = kScheme;
    if (fKind.empty())
        return text;
    text += fKind + L"?";
    bool first = true;
    // The map yields keys in sorted order, so the text does not depend on the order in which
    // parameters were set. Values are written as stored, without encoding them a second time.
    for (const auto& [key, value] : fParams) {
        if (!first)
            text += L'&';
        first = false;
        text += key;
        if (!value.empty())
            text += L"=" + value;
    }
    return text;
}

void dtpObjectLink::getPathsToLinkedObject(const dtpObjectLink& shown, const std::wstring& givenEditor) const
{
    // The link's own view takes precedence; the caller's is used only when the link names neither
    // of the two.
    std::wstring editor = getEditor();
    if (editor.empty())
        editor = givenEditor;
    dtpUIDBFacade& facade = dtpUIDBFacade::instance();
    std::wstring version = getParam(L"versionid");
    // In the same version no switch is needed, but a different object still has to be shown.
    if (version == shown.getParam(L"versionid")) {
        if (normaliseObjectKind() == shown.normaliseObjectKind())
            return;
    } else if (facade.isContextFollowingVersion()) {
        // When the context follows the version, the link's context goes with it; otherwise the
        // current context is kept and only the version is taken from the link.
        facade.setContextWorkspace(version, getContextID(), true, false, false);
    } else {
        dtpContextID context = facade.getCurrentContextID();
        facade.setContextWorkspace(version, context, true, false, true);
    }

    // Built after the version switch, so the facade makes the request in the state the link asked
    // for.
    dtpTOVAObjectRef object = normaliseObjectKind();
    dtpObjectDetailRequest request = editor == kPublicationView ? facade.makeMainWorkspaceObjectDetailRequest(object)
                                                                : facade.makeObjectDetailRequest(object);
    std::vector<std::vector<dtpObjectDetail>> paths = indtpUIDBInterface::getPathsToObject(request);
    if (paths.empty())
        return;
    // The first path is the fallback. With several, the first one that begins with an object of
    // the linked object's type is preferred.
    const std::vector<dtpObjectDetail>* chosen = &paths.front();
    if (paths.size() > 1) {
        for (const std::vector<dtpObjectDetail>& path : paths) {
            if (!path.empty() && path.front().fObjectRef.fObjectType == object.fObjectType) {
                chosen = &path;
                inTOVATreeViewUtils::gotoObject(path);
                break;
            }
        }
    }
    // The list of paths can hold an empty path, which leads nowhere.
    if (chosen->empty())
        return;
    if (editor == kPublicationView)
        inTOVAPublicationViewUtils::gotoObject(*chosen);
    else if (editor == kStructureView)
        inTOVATreeViewUtils::gotoObject(*chosen);
}

// Callers share one object and get it by mutable reference, so a parse or resolve on it is seen by
// all of them.
dtpObjectLink& dtpObjectLink::currentLink()
{
    static dtpObjectLink link;
    return link;
}
