/*
 * Turns mount requests and responses into trace text and decides whether two responses ask for the
 * same mounting. Response does both by going through its infos and using Info's own toString and
 * operator!=, so a new setting in Info has to be added to each of these to be seen and compared.
 */
#include "logic/place/dtpMount.h"

#include "logic/place/dtpAssetDetailOrder.h"

#include <charconv>
#include <cstdint>
#include <cwchar>
#include <sstream>

namespace dtpMount {

namespace {

// Decimal as the classic locale writes it; the program sets no other.
void appendNumber(std::wstring& out, std::int64_t value) {
    // An int64 needs at most 19 digits and a minus sign, so 24 characters always suffice and
    // to_chars cannot fail. It writes no terminator, which is why the text is appended up to the
    // returned end.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

}  // namespace

// Every mount request is traced in the call's timing record: appended text,
// without a string stream's setup of locale and buffers each time.
std::wstring Request::toString() const {
    std::wstring out;
    // The labels take 37 of the 64 characters, which leaves 27 for the five numbers. Longer
    // numbers are still written in full, at the price of a possible reallocation.
    out.reserve(64 + fObject.fObjectID.size() + fObject.fObjectType.size() + fSectionID.size() +
                fProcessInternalID.size());
    out.append(L"Req: O=").append(fObject.fObjectID).append(L" OT=").append(fObject.fObjectType).append(L" P=");
    appendNumber(out, fPageNumber);
    out.append(L" Pn=");
    appendNumber(out, fNthOnPage);
    out.append(L" C=");
    appendNumber(out, fColumn);
    out.append(L" Cn=");
    appendNumber(out, fNthInColumn);
    out.append(L" S=").append(fSectionID).append(L" Sn=");
    appendNumber(out, fNthInSection);
    out.append(L" pID=").append(fProcessInternalID);
    return out;
}

Info::~Info() = default;

// fDocument is left out as well, so an info with an opened template equals one without it if the
// settings agree. A NaN gap counts as different, even from itself.
bool Info::operator!=(const Info& other) const {
    return fObject != other.fObject || compareAssetDetails(fMountObject, other.fMountObject) != 0 ||
           fScriptEventHandlers != other.fScriptEventHandlers || fMountPosition != other.fMountPosition ||
           !(fMountGap == other.fMountGap) || fGapCalcOverride != other.fGapCalcOverride ||
           !(fOverrideGap == other.fOverrideGap) || fColumnHandlingModel != other.fColumnHandlingModel ||
           !(fBalanceGap == other.fBalanceGap) || !(fMinFirstSplitSize == other.fMinFirstSplitSize) ||
           !(fMinLastSplitSize == other.fMinLastSplitSize);
}

std::wstring Info::toString() const {
    // For an object that is not mounted the other settings are left out of the trace.
    if (fMountOption == 3)
        return L"NO MOUNT";
    std::wostringstream out;
    out << L"O=";
    if (fObject.isEmpty())
        out << L"'request'";
    else
        out << fObject.fObjectID << L"/" << fObject.fObjectType;
    out << L" Mo=" << fMountObject.fName << L" Mt=" << fMountOption << L" Pos=" << fMountPosition
        << L" Gap=" << fMountGap << L" Cal=" << fGapCalcOverride << L" Ovr=" << fOverrideGap
        << L" Chm=" << fColumnHandlingModel << L" Bgp=" << fBalanceGap << L" split=" << fMinFirstSplitSize
        << L"/" << fMinLastSplitSize << L" script:";
    // The comma goes before each handler but the first: a and b give "a, b", and an empty list
    // leaves the label bare.
    for (size_t i = 0; i < fScriptEventHandlers.size(); ++i)
        out << (i ? L", " : L"") << fScriptEventHandlers[i];
    return out.str();
}

int Response::print(std::FILE* stream) const {
    // The text is passed as an argument and not as the format, so a percent sign in a name is
    // printed as it is.
    return std::fwprintf(stream, L"%ls", toString().c_str());
}

std::wstring Response::toString() const {
    std::wostringstream out;
    out << L"Resp: Status=" << fStatus << L" Left Spread=" << fLeftSpread << L" Right Spread=" << fRightSpread
        << L" CN Spread=" << fContinuationNotesSpread << L" CN Position=" << fContinuationNotesPosition
        << L" End Section Side=" << fEndSectionSide << L" Justify=" << fJustify << L" Min Pages=" << fMinPages
        << L" Doc Section ID=" << fDocSectionID << L" #=" << fMountInfos.size() << L"\n";
    // Infos with option 3 get a line too, so the number of lines matches the count after "#=".
    for (const Info& info : fMountInfos)
        out << L"            " << info.toString() << L"\n";
    return out.str();
}

bool Response::isSameMount(const Response& other) const {
    // The sizes must be compared before the loop, which uses one index for both lists. Order
    // matters: the same infos in another sequence are a different mount.
    if (fLeftSpread != other.fLeftSpread || fRightSpread != other.fRightSpread ||
        fContinuationNotesSpread != other.fContinuationNotesSpread ||
        fContinuationNotesPosition != other.fContinuationNotesPosition ||
        fEndSectionSide != other.fEndSectionSide || fJustify != other.fJustify ||
        fMountInfos.size() != other.fMountInfos.size())
        return false;
    for (size_t i = 0; i < fMountInfos.size(); ++i) {
        if (fMountInfos[i] != other.fMountInfos[i])
            return false;
    }
    return true;
}

}  // namespace dtpMount
