#include "logic/indesign/text/inTOVATextIterator.h"

#include "host/Session.h"
#include "host/text/Text.h"
#include "host/text/XML.h"
#include "logic/core/dtpLog.h"
#include "logic/core/dtpLogInstance.h"
#include "logic/indesign/data/inTOVAPageItemID.h"
#include "logic/indesign/text/inTOVAHostTextAccess.h"
#include "logic/indesign/adapter/inTOVALogicUtils.h"
#include "logic/tags/dtpPageItemTextHelpers.h"

#include <algorithm>

namespace {

constexpr const char* kTextIteratorCategory = "inTOVATextIterator";
constexpr char32_t kElementMarker = 0xFEFF;

bool isTableMark(char32_t c) { return c >= 0x16 && c <= 0x18; }

bool elementIndices(const host::XMLReference& element, int32_t& first, int32_t& last) {
    host::InterfacePtr<host::IXMLUtils> xml(host::QueryUtils<host::IXMLUtils>());
    return xml && xml->GetElementIndices(element, &first, &last);
}

// A tag element that encloses an index and starts before it.
struct Enclosing {
    host::XMLReference fElement;
    int32_t fFirst = 0, fLast = 0;
    bool fTable = false;
};

// Each tag element of the story that encloses the index and starts before
// it, the innermost first.
std::vector<Enclosing> enclosingElements(dtpPageItemTextHelper& helper, int32_t index) {
    std::vector<Enclosing> found;
    host::InterfacePtr<host::ITextModel> model = inTOVAHostText::queryTextModel(helper);
    host::InterfacePtr<host::IXMLUtils> xml(host::QueryUtils<host::IXMLUtils>());
    host::InterfacePtr<host::IXMLReferenceData> data(model && xml ? xml->QueryXMLReferenceData(model.get(), index) : nullptr);
    if (!data || !data->GetReference().IsValid())
        return found;  // a story without elements
    const host::XMLReference story = data->GetReference();
    for (host::XMLReference at = xml->GetElementAt(host::GetUIDRef(model.get()), index); at.IsValid() && !(at == story);) {
        host::InterfacePtr<host::IIDXMLElement> element(at.Instantiate());
        if (!element)
            break;
        int32_t first = 0, last = 0;
        // A cell's element has no markers of its own; its table's has.
        const std::wstring name = element->GetTagString().ToWString();
        if (name.starts_with(L"TOVA") && elementIndices(at, first, last) && first < index && index <= last)
            found.push_back({at, first, last, name == L"TOVATABLE"});
        at = element->GetParent();
    }
    return found;
}

}  // namespace

inTOVATextIterator::inTOVATextIterator(dtpPageItemTextHelper* helper)
    : dtpTOVATextIterator(std::wstring()), fTextHelper(helper) {
    if (!fTextHelper)
        return;
    const dtpTextRange range = fTextHelper->getTextExtent();
    // A cell's range ends on its last character, not after it: counted in, the walk reads a cell's text whole.
    const bool inCell = fTextHelper->isTableCellText();
    fPastLast = inCell ? 1 : 0;
    fRangeEnd = range.fFrameEnd + fPastLast;
    fLastIndex = range.fStoryLast + fPastLast;
    // A frame walks from its own text's start, as it answers for the values
    // it shows: those of a tag that the frame before begins too. A table
    // that the frame before begins is the one exception: its table items
    // update and list its cells, part by part, and the frame's walk begins
    // after it.
    int64_t start = range.fFrameStart;
    if (start > 0 && !inCell) {
        const std::vector<Enclosing> enclosing = enclosingElements(*fTextHelper, static_cast<int32_t>(start));
        if (!enclosing.empty())
            fEnclosingStart = enclosing.back().fFirst;
        for (auto at = enclosing.rbegin(); at != enclosing.rend(); ++at)
            if (at->fTable) {
                fEnclosingTableStart = at->fFirst;
                start = std::max<int64_t>(start, static_cast<int64_t>(at->fLast) + 1);
                logMessageInCategory(DTP_POS, kLogDebug, kTextIteratorCategory,
                                     "text at %d lies in a table at %d, walk from %d\n",
                                     static_cast<int>(range.fFrameStart), static_cast<int>(at->fFirst),
                                     static_cast<int>(start));
                break;
            }
    }
    createIterator(start);
    const host::XMLReference cell = inTOVAHostText::getFrameXMLReference(*fTextHelper);
    if (!cell.IsValid())
        return;
    host::InterfacePtr<host::IIDXMLElement> element(cell.Instantiate());
    if (!element) {
        logSoftwareAssert(DTP_POS, "elem");
        return;
    }
    // The cell's own element counts as a tag only when it names a value, not
    // whenever it holds more than its origins: a cell of two values, or of
    // free text that an update rewrote, keeps the table's version keys and
    // its text there, which taken for a tag give the page data a value of no
    // object and let tidying a template's tags replace the text by tag text.
    static const host::WideString kAttribute(L"A"), kObject(L"O");
    fPendingCellElement =
        !element->GetAttributeValue(kAttribute).empty() || !element->GetAttributeValue(kObject).empty();
}

inTOVATextIterator::~inTOVATextIterator() { deleteIterator(); }

const void* inTOVATextIterator::iteratorAddress() const {
    return fIterator ? static_cast<const void*>(&*fIterator) : nullptr;
}

int32_t inTOVATextIterator::hostPosition() const { return fIterator ? fIterator->Position() : 0; }

void inTOVATextIterator::createIterator(int64_t index) {
    logMessageInCategory(DTP_POS, kLogDebug, kTextIteratorCategory, "createIterator() was [%p]", iteratorAddress());
    fIterator.reset();
    if (!fTextHelper)
        return;
    host::InterfacePtr<host::ITextModel> model = inTOVAHostText::queryTextModel(*fTextHelper);
    if (!model) {
        logSoftwareAssert(DTP_POS, "textModel");
        return;
    }
    const int64_t at = std::clamp<int64_t>(index, 0, std::max<int64_t>(fLastIndex, 0));
    fIterator.emplace(model.get(), static_cast<int32_t>(at));
    logMessageInCategory(DTP_POS, kLogDebug, kTextIteratorCategory, " is now [%p]\n", iteratorAddress());
}

void inTOVATextIterator::deleteIterator() {
    logMessageInCategory(DTP_POS, kLogDebug, kTextIteratorCategory, "deleteIterator() [%p]\n", iteratorAddress());
    fIterator.reset();
}

int32_t inTOVATextIterator::next() {
    fState = kNothing;
    fAtOwnElement = false;
    fBuffer.clear();
    fBufferIndices.clear();
    fTextSinceMark = fFirstMark = -1;
    setName(std::wstring(), true);
    if (!fIterator || !fTextHelper)
        return fState;
    host::InterfacePtr<host::ITextModel> model = inTOVAHostText::queryTextModel(*fTextHelper);
    if (!model) {
        logSoftwareAssert(DTP_POS, "textModel");
        return kNothing;
    }

    if (fPendingCellElement) {
        fPendingCellElement = false;
        fState = kHostElement;
        const int64_t start = fTextHelper->getTextExtent().fFrameStart;
        moveTo(fLastIndex);
        fStart = fLastIndex - start;
        // From the element's start, as every element's: the tags' walks add
        // the offset, and story indices here counted the start twice.
        fContentStart = 0;
        fContentEnd = fLastIndex - start;
        host::InterfacePtr<host::IIDXMLElement> element(inTOVAHostText::getFrameXMLReference(*fTextHelper).Instantiate());
        if (!element) {
            logSoftwareAssert(DTP_POS, "element");
            return kNothing;
        }
        copyToDtpXMLElement(*this, element.get());
        fAtOwnElement = true;
        return fState;
    }

    for (;;) {
        const int64_t limited = fLastIndex - fLimitOffset;
        // An open literal tag is read to its end, up to the limit.
        const int64_t stop = !fOpenTags.empty() || limited < fRangeEnd ? limited : fRangeEnd;
        const int32_t position = fIterator->Position();
        if (position >= stop || fIterator->IsEnd())
            return fState;
        const char32_t c = **fIterator;
        if (c == kElementMarker && fElementSwitch && fOpenTags.empty()) {
            if (getXMLAtLocation(model.get(), position)) {
                *fIterator += static_cast<int32_t>(fStart);
                fState = kHostElement;
                return fState;
            }
            logMessageInCategory(DTP_POS, kLogDebug, kTextIteratorCategory, "next() no TOVA Data[%d]\n", position);
            setName(std::wstring(), true);
            fStart = 0;
        }
        fBuffer += static_cast<wchar_t>(c);
        fBufferIndices.push_back(position);
        fTextSinceMark = fTextSinceMark == -1 ? 1 : fTextSinceMark + 1;
        if (isTableMark(c)) {
            fTextSinceMark = 0;
            if (fFirstMark == -1)
                fFirstMark = static_cast<int64_t>(fBuffer.size()) - 1;
        }
        if (aSubStrMatch(static_cast<wchar_t>(c))) {
            ++*fIterator;
            fState = kTag;
            fTextSinceMark -= fStart;
            // The tag's extent in the story, from where its '<' was read.
            fStart = fIterator->Position() - fBufferIndices[fBuffer.size()];
            fBufferIndices.resize(fBuffer.size());
            return fState;
        }
        ++*fIterator;
    }
}

bool inTOVATextIterator::getXMLAtLocation(const host::ITextModel* model, int32_t position) {
    fStart = 0;
    const host::XMLReference element = queryElemAtLocation(model, position);
    if (!element.IsValid())
        return false;
    int32_t first = 0, last = 0;
    if (!elementIndices(element, first, last) || position != first)
        return false;  // inside the element, or on its end marker
    host::InterfacePtr<host::IIDXMLElement> hostElement(element.Instantiate());
    if (!hostElement)
        return false;
    copyToDtpXMLElement(*this, hostElement.get());
    // An element without extent would be found again at the same place.
    if (!fName.starts_with(L"TOVA") || first >= last)
        return false;
    fStart = last - first + 1;
    fContentStart = 1;
    fContentEnd = fStart - 1;
    // The element's text is only made when the line is written.
    if (dtpLog::getInstance().isLevelEnabled(kLogDebug, kTextIteratorCategory))
        logMessageInCategory(DTP_POS, kLogDebug, kTextIteratorCategory, "getXMLAtLocation() returning true [%ls] len %d at %d\n",
                             toString(0).c_str(), static_cast<int>(fStart), position);
    return true;
}

host::XMLReference inTOVATextIterator::queryElemAtLocation(const host::ITextModel* model, int32_t position) const {
    host::InterfacePtr<host::IXMLUtils> xml(host::QueryUtils<host::IXMLUtils>());
    host::InterfacePtr<host::IXMLReferenceData> data(xml ? xml->QueryXMLReferenceData(model, position) : nullptr);
    if (!data || !data->GetReference().IsValid()) {
        logMessageInCategory(DTP_POS, kLogDebug, kTextIteratorCategory, "getXMLAtLocation() no XML Data[%d]\n", position);
        return host::kInvalidXMLReference;
    }
    if (!host::InterfacePtr<host::IIDXMLElement>(data->GetReference().Instantiate())) {
        logSoftwareAssert(DTP_POS, "xmlElement");
        return host::kInvalidXMLReference;
    }
    // The innermost element below the story's whose markers hold the position.
    const host::XMLReference element = xml->GetElementAt(host::GetUIDRef(model), position);
    return element == data->GetReference() ? host::kInvalidXMLReference : element;
}

std::vector<dtpXMLElement> inTOVATextIterator::enclosingTags(int64_t index) const {
    std::vector<dtpXMLElement> tags;
    if (!fTextHelper || index <= 0 || fTextHelper->isTableCellText())
        return tags;
    const std::vector<Enclosing> enclosing = enclosingElements(*fTextHelper, static_cast<int32_t>(index));
    for (auto at = enclosing.rbegin(); at != enclosing.rend(); ++at) {
        host::InterfacePtr<host::IIDXMLElement> element(at->fElement.Instantiate());
        if (!element)
            continue;
        dtpXMLElement tag;
        copyToDtpXMLElement(tag, element.get());
        tags.push_back(std::move(tag));
    }
    return tags;
}

int64_t inTOVATextIterator::getOffset() const { return fIterator ? fIterator->Position() - fStart : 0; }

int64_t inTOVATextIterator::getPosition() const { return hostPosition(); }

void inTOVATextIterator::setStart(int64_t start) { fStart = start; }

int64_t inTOVATextIterator::getRangeStart() const {
    return fTextSinceMark >= 0 ? fTextSinceMark : static_cast<int64_t>(fBuffer.size());
}

int64_t inTOVATextIterator::getRangeEnd() const {
    return fFirstMark >= 0 ? fFirstMark : static_cast<int64_t>(fBuffer.size());
}

void inTOVATextIterator::moveTo(int64_t index) {
    if (!fIterator)
        return;
    const int32_t target = static_cast<int32_t>(std::min(index, fLastIndex));
    if (target != fIterator->Position()) {
        fIterator->MoveTo(target);
        fStart = 0;
    }
}

void inTOVATextIterator::setLimit(int64_t index) {
    fRangeEnd = fLastIndex;
    fLimitOffset = index < fLastIndex ? static_cast<int32_t>(fLastIndex - index) : 0;
    fLimitSet = true;
}

void inTOVATextIterator::restart(int64_t index) {
    fEnclosingStart = fEnclosingTableStart = -1;
    createIterator(index);
    if (index > 0)
        fPendingCellElement = false;
}

void inTOVATextIterator::suspend() {
    if (!fIterator)
        return;
    fSavedPosition = fIterator->Position();
    deleteIterator();
}

void inTOVATextIterator::resume(int64_t index) {
    if (fIterator || !fTextHelper)
        return;
    const dtpTextRange range = fTextHelper->getTextExtent();
    const int64_t last = range.fStoryLast + fPastLast;
    const int64_t change = last - fLastIndex;
    fRangeEnd = fLimitSet ? last : range.fFrameEnd + fPastLast;
    fLastIndex = last;
    createIterator(index == -1 ? fSavedPosition + change : index);
    fStart += change;
}

void inTOVATextIterator::shiftPositions(int64_t count, int64_t index) {
    fSavedPosition += static_cast<int32_t>(count);
    dtpTOVATextIterator::shiftPositions(count, index);
}

bool inTOVATextIterator::currentInFrame() const {
    const int64_t start = getOffset();
    if (start < 0 || !fTextHelper || !fIterator)
        return false;
    host::InterfacePtr<host::ITextModel> model = inTOVAHostText::queryTextModel(*fTextHelper);
    if (!model) {
        logSoftwareAssert(DTP_POS, "textModel");
        return false;
    }
    host::InterfacePtr<host::IFrameList> frames(host::GetDataBase(model.get()), model->GetFrameListUID());
    if (!frames) {
        logSoftwareAssert(DTP_POS, "frameList");
        return false;
    }
    if (frames->GetFrameCount() < 1)
        return false;
    host::InterfacePtr<host::ITextFrameColumn> last(host::GetDataBase(model.get()),
                                                    frames->GetNthFrameUID(frames->GetFrameCount() - 1));
    if (!last) {
        logSoftwareAssert(DTP_POS, "lastFrame");
        return false;
    }
    return start < last->GetTextStart() + last->GetTextSpan();
}

void inTOVATextIterator::advance(int64_t count) {
    if (!fIterator)
        return;
    *fIterator += static_cast<int32_t>(count);
    fStart += count;
}
