// The frame palette's observer: one frame option row of each kind, stacked
// from the panel's top for the current document and selection; a change in
// a row is stored into the selected frames' data and applied at once.
#pragma once

#include "ui/indesign/widgets/inTOVAUIWidgetSelectionObserver.h"
#include "logic/core/Observer.h"
#include "ui/indesign/panels/inTOVAUIFrameRows.h"

#include <vector>

class inTOVAUITemplateFramePaletteObserver : public inTOVAUIWidgetSelectionObserver, public Observer {
public:
    explicit inTOVAUITemplateFramePaletteObserver(host::Boss* boss);
    ~inTOVAUITemplateFramePaletteObserver() override;

    void AutoAttach() override;
    void AutoDetach() override;
    void HandleSelectionUpdate(host::ClassID change, host::ISubject* subject, host::PMIID protocol,
                               void* changedBy) override;
    void update(Subject* subject) override;

    // The rows in processing order.
    const std::vector<TOVAFTemplate::WidgetRow*>& rows() const { return fRows; }

private:
    void buildRows();
    void showTemplateType(TOVAFTemplate::FrameRowContext& context);
    void ensureFrameIDs();
    bool isTemplateDocument() const;
    void storeValues(TOVAFTemplate::FrameRowContext& context);
    void layoutRows(TOVAFTemplate::FrameRowContext& context);

    TOVAFTemplate::FrameTypeRow fFrameType;
    TOVAFTemplate::FrameIDRow fFrameID;
    TOVAFTemplate::KeepWithNextRow fKeepWithNext;
    TOVAFTemplate::SplitFrameRow fSplitFrame;
    TOVAFTemplate::SplitBetweenObjectsRow fSplitBetweenObjects;
    TOVAFTemplate::DeleteNoContentRow fDeleteNoContent;
    TOVAFTemplate::FitHeightToContentRow fFitHeight;
    TOVAFTemplate::FrameContextRow fContext;
    TOVAFTemplate::AssetOptionRow fAssetOption;
    TOVAFTemplate::AssetScaleRow fAssetScale;
    TOVAFTemplate::FitFrameToAssetRow fFitFrameToAsset;
    TOVAFTemplate::AssetAlignmentRow fAssetAlignment;
    TOVAFTemplate::DataSourceRow fDataSource;
    TOVAFTemplate::DataFilterRow fDataFilter;
    TOVAFTemplate::TileAcrossRow fTileAcross;
    TOVAFTemplate::MaxDistanceRow fMaxDistance;
    TOVAFTemplate::GapRow fGap;
    TOVAFTemplate::AlignMountBottomRow fAlignMountBottom;
    TOVAFTemplate::RightToLeftRow fRightToLeft;
    TOVAFTemplate::GroupAlignRow fGroupAlign;
    TOVAFTemplate::AssetReferenceRow fAssetReference;
    inTOVATextWidget fTemplateType;
    std::vector<TOVAFTemplate::WidgetRow*> fRows;
};
