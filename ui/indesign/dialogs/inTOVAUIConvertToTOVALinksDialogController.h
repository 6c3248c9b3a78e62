// The convert-to-links dialog: the options of converting selected frames or
// text (or, without a usable selection, a document) into linked server
// content. The menu action prepares it, opens it (resource 4730) and reads
// the outcome from the shared conversion state afterwards.
#pragma once

#include "host/ui/Dialogs.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/place/dtpPlaceData.h"
#include "ui/indesign/panels/inTOVAUIFrameRows.h"
#include "ui/indesign/panels/inTOVAUITemplateRows.h"

#include <cstdint>
#include <string>
#include <vector>

class IinTOVAUISuite;

// One per process; touched from the main thread only.
struct ConvertToTOVALinksState {
    // 0 a suite was given, 1 no usable selection, 2 cancelled.
    int32_t fConvertMode = 0;
    IinTOVAUISuite* fSuite = nullptr;  // valid while the preparing action holds it
    dtpTOVAPageItemDataHolder fPageItemData;
    dtpPlaceData fPlaceData;
    // Kept from one showing to the next; empty for none.
    std::wstring fColourName;
};

class inTOVAUIConvertToTOVALinksDialogController : public host::CDialogController {
public:
    static constexpr int32_t kDialogRsrc = 4730;

    static ConvertToTOVALinksState& state();
    // Keeps the suite (or none) and reads what the dialog edits for the item.
    static void prepare(IinTOVAUISuite* suite, const dtpPlaceData::PlaceItem& item);

    // The text tag rows that apply only while the dialog's place data
    // converts text (a current item of text type 1).
    class ConvertRepeatSepRow : public TOVACTemplate::TextEntryRow {
    public:
        ConvertRepeatSepRow(uint32_t textID, uint32_t labelID);
        bool isApplicable(int32_t tagKind) const override;
    };
    class ConvertTransformationRow : public TOVACTemplate::TransformationRow {
    public:
        ConvertTransformationRow(uint32_t textID, uint32_t labelID) : TransformationRow(textID, labelID) {}
        bool isApplicable(int32_t tagKind) const override;
    };

    explicit inTOVAUIConvertToTOVALinksDialogController(host::Boss* boss);
    ~inTOVAUIConvertToTOVALinksDialogController() override;
    void InitializeDialogFields(host::IActiveContext* context) override;
    void ApplyDialogFields(host::IActiveContext* context, const host::WidgetID& widgetID) override;
    void UserCancelled() override;

    void attachRows(const ObserverIPanelControlDataAdaptor& adaptor);
    void detachRows(const ObserverIPanelControlDataAdaptor& adaptor);
    void updateRows(host::ClassID change, host::IControlView* changed);

    const std::vector<TOVAFTemplate::WidgetRow*>& frameRows() const { return fFrameRows; }
    const std::vector<TOVACTemplate::WidgetRow*>& tagRows() const { return fTagRows; }
    const TOVAFTemplate::FrameRowContext& rowContext() const { return fContext; }

private:
    TOVAFTemplate::FrameRowContext fContext;
    inTOVAWidget fColourLabel;
    inTOVADropDownListWidget fColour;
    TOVACTemplate::PlaceDataNumberEntryRow fDeleteBefore;
    TOVACTemplate::PlaceDataNumberEntryRow fDeleteAfter;
    TOVACTemplate::FailTextRow fDefaultText;
    ConvertTransformationRow fTransformation;
    ConvertRepeatSepRow fRepeatSeparator;
    TOVAFTemplate::KeepWithNextRow fKeepWithNext;
    TOVAFTemplate::SplitFrameRow fSplitFrame;
    TOVAFTemplate::DeleteNoContentRow fDeleteNoContent;
    TOVAFTemplate::FitHeightToContentRow fFitHeight;
    TOVAFTemplate::AssetOptionRow fAssetOption;
    TOVAFTemplate::AssetScaleRow fAssetScale;
    TOVAFTemplate::FitFrameToAssetRow fFitFrameToAsset;
    TOVAFTemplate::AssetAlignmentRow fAssetAlignment;
    TOVAFTemplate::TileAcrossRow fTileAcross;
    TOVAFTemplate::MaxDistanceRow fMaxDistance;
    TOVAFTemplate::AlignMountBottomRow fAlignMountBottom;
    TOVAFTemplate::RightToLeftRow fRightToLeft;
    std::vector<TOVACTemplate::WidgetRow*> fTagRows;
    std::vector<TOVAFTemplate::WidgetRow*> fFrameRows;
};
