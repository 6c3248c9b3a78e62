/*
 * Answers the shared text operations for a table's story, which has no page item of its own to
 * start from. The story and table references are the only state; each query opens the text model
 * from the story reference, and the frame queries go on from there to the model's frame list. A
 * model or list that cannot be opened gives an empty or default answer.
 */
#include "logic/indesign/text/inTOVATextIteratorTextHelperAdaptor.h"

#include "host/table/Table.h"
#include "host/text/Text.h"
#include "logic/core/dtpLog.h"
#include "logic/indesign/adapter/inTOVALogicUtils.h"
#include "logic/indesign/adapter/inTOVAQuery.h"
#include "logic/indesign/data/inTOVAPageItemID.h"

#include <algorithm>

using Adaptor = inTOVATextIteratorTextHelperAdaptor;

Adaptor::inTOVATextIteratorTextHelperAdaptor(const host::UIDRef& story, const host::UIDRef& table)
    : fStory(story), fTable(table) {}

std::unique_ptr<dtpPageItemTextHelper> Adaptor::clone() { return std::make_unique<Adaptor>(fStory, fTable); }

void Adaptor::setPageItemIDData(const dtpPageItemIDData&) {
    logMessage(DTP_POS, kLogError, "Unsupported - setPageItemIDData on an adaptor");
}

void Adaptor::resetPageItemTableModelIDData(const dtpPageItemIDData& item) {
    // The story is derived from the table through its text container, so the table reference has
    // to be set first.
    fTable = toUIDRef(item);
    host::InterfacePtr<host::ITableTextContainer> container =
        queryReported<host::ITableTextContainer>(fTable, "tableTextContainer");
    if (container)
        fStory = container->GetTextModelRef();
}

dtpTextRange Adaptor::getTextRange() {
    dtpTextRange range;
    host::InterfacePtr<host::ITextModel> model(fStory);
    if (!model) {
        logSoftwareAssert(DTP_POS, "textModel");
        return range;
    }
    // Both are last indices, not ends after the text: a total length of 10 gives 9.
    range.fFrameEnd = range.fStoryLast = model->TotalLength() - 1;
    return range;
}

std::vector<dtpPageItemIDData> Adaptor::getParts() {
    std::vector<dtpPageItemIDData> parts;
    host::InterfacePtr<host::ITextModel> model(fStory);
    host::InterfacePtr<host::IFrameList> frames =
        model ? queryReported<host::IFrameList>(host::UIDRef(fStory.GetDataBase(), model->GetFrameListUID()), "frameList")
              : host::InterfacePtr<host::IFrameList>();
    if (!frames)
        return parts;
    for (host::UID column : frames->GetFrames()) {
        // Columns of one text frame lead to the same spline item, so the search below keeps each
        // item once, in the order of its first column.
        const host::UIDRef spline = getOwningSplineItem(host::UIDRef(fStory.GetDataBase(), column));
        const dtpPageItemIDData part = toPageItemID(spline);
        if (!spline.IsNull() && std::find(parts.begin(), parts.end(), part) == parts.end())
            parts.push_back(part);
    }
    return parts;
}

dtpPageItemIDData Adaptor::getTextModel() {
    return host::InterfacePtr<host::ITextModel>(fStory) ? toPageItemID(fStory) : dtpPageItemIDData();
}

dtpPageItemIDData Adaptor::getFrameUIDRef() {
    host::InterfacePtr<host::ITextModel> model = queryReported<host::ITextModel>(fStory, "textModel");
    if (!model)
        return {};
    host::InterfacePtr<host::IFrameList> frames =
        queryReported<host::IFrameList>(host::UIDRef(fStory.GetDataBase(), model->GetFrameListUID()), "frameList");
    // The count is checked first, because the frame at index 0 is read next.
    if (!frames || frames->GetFrameCount() == 0)
        return {};
    return toPageItemID(host::UIDRef(fStory.GetDataBase(), frames->GetNthFrameUID(0)));
}

host::UIDRef Adaptor::getTableModelUIDRef() { return fTable; }
