// Frame option rows: each binds one to three widgets to one field of the
// selected frames' page item data, decides from the document and the
// selection whether it is shown and enabled, loads its widgets and stores
// the user's change. The owner (the frame palette, the convert-to-links
// dialog) builds a row context per pass and applies the data afterwards.
#pragma once

#include "logic/data/dtpTOVADocDataHolder.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "ui/indesign/widgets/inTOVAServerDropDowns.h"
#include "ui/indesign/widgets/inTOVAWidget.h"

#include <cstdint>
#include <map>
#include <vector>

class IinTOVAUISuite;

namespace TOVAFTemplate {

// State of one pass. Both data holders are held by value, so a row that writes to fPageItemData
// changes this copy. Tests take the context const and can only read it, while WidgetRow::update
// takes it non-const, so a row may also change it on the way.
struct FrameRowContext {
    // Empty: no suite, no changed control, empty data.
    FrameRowContext() = default;
    // Reads the front document's data and, when the suite stands for
    // frames of any kind, the selected frames' data.
    FrameRowContext(IinTOVAUISuite* suite, host::IControlView* changedControl);

    // Comes from the document's data, not from the selection, so it can be asked whatever is
    // selected.
    int32_t templateType() const { return fDocData.fTemplateType; }

    dtpTOVADocDataHolder fDocData;
    IinTOVAUISuite* fSuite = nullptr;  // not owned
    // Null in a default context. It is the view that storeValue compares with a row's own widgets
    // to find out whose value the user changed.
    host::IControlView* fChangedControl = nullptr;
    dtpTOVAPageItemDataHolder fPageItemData;
};

using VisibilityTest = bool (*)(const FrameRowContext&);
// The default answer of WidgetRow::visibilityTest. These tests are free functions without state of
// their own, so that their addresses can stand in the option tables as well as be answered by a
// row.
bool productTemplateTest(const FrameRowContext& context);
bool productTemplateTextFrameTest(const FrameRowContext& context);
// Shared by the rows for frame context, asset reference, asset option, asset scale and fitting the
// frame, so a change here shows or hides them together.
bool assetFrameTest(const FrameRowContext& context);
bool productTemplateGroupTest(const FrameRowContext& context);
bool rightToLeftTest(const FrameRowContext& context);
bool pageTemplateTest(const FrameRowContext& context);

// The data source ("DS") of the attribute ID is set.
bool hasDataSource(const dtpTOVAPageItemDataHolder& data);

// Base of the rows. visibilityTest decides whether the row is shown and isApplicable whether a
// shown row is enabled; the two answers fold into the one state that setViewState takes. A row
// that passes its visibility test but is not applicable has state 1: visible and greyed. Loading
// and storing are left to the subclasses.
class WidgetRow {
public:
    // Null further widgets are left out.
    WidgetRow(inTOVAWidget* main, inTOVAWidget* second = nullptr, inTOVAWidget* third = nullptr);
    virtual ~WidgetRow();
    // Not copyable, because a copied fWidgets would still point at the widgets of the row it was
    // copied from.
    WidgetRow(const WidgetRow&) = delete;
    WidgetRow& operator=(const WidgetRow&) = delete;

    // Takes the data const: loading goes from data to widgets, and storeValue is the way back.
    virtual void loadFromData(const dtpTOVAPageItemDataHolder& data) = 0;
    // Answers the function, not its result, so the caller applies it to the context of the current
    // pass.
    virtual VisibilityTest visibilityTest() const { return productTemplateTest; }
    // Whether a shown row is enabled.
    virtual bool isApplicable(const FrameRowContext&) { return true; }
    // activate, attach and detach are virtual so that a row can do more than the base does for its
    // widget list; FrameTypeRow replaces the last two.
    virtual void activate(const inTOVAPanelControlDataAdaptor& adaptor);
    virtual void attach(const ObserverIPanelControlDataAdaptor& adaptor);
    virtual void detach(const ObserverIPanelControlDataAdaptor& adaptor);
    // 0 hidden, 1 shown disabled, 2 shown enabled; answers state != 0.
    virtual bool setViewState(int32_t state);
    // Answers whether the row is shown.
    virtual bool update(FrameRowContext& context);
    // Writes the main widget's value when `changed` is its view.
    virtual void storeValue(dtpTOVAPageItemDataHolder& data, host::IControlView* changed) = 0;

    const std::vector<inTOVAWidget*>& widgets() const { return fWidgets; }
    bool hasVisibleWidget() const;
    // Moves the active widgets to the top; answers their lowest bottom (0 for none).
    host::PMReal moveToTop(host::PMReal top);

protected:
    // Guard for storeValue, which is also handed views that belong to other rows. Without it, a
    // change in one row would overwrite the fields of others with whatever their widgets happen to
    // show.
    bool isMainWidget(host::IControlView* changed) const;

    // Raw pointers to widgets that the subclasses hold as members. The base constructor runs
    // before those members are constructed, so it may keep their addresses but must not call
    // anything on them.
    std::vector<inTOVAWidget*> fWidgets;
};

// Check box row for one boolean. Subclasses supply getValue and setValue as the two directions
// between data and box, and the shared load and store are written once here.
class ProductTemplateCheckBoxRow : public WidgetRow {
public:
    explicit ProductTemplateCheckBoxRow(uint32_t checkBoxID);
    virtual bool getValue(const dtpTOVAPageItemDataHolder& data) const = 0;
    virtual void setValue(dtpTOVAPageItemDataHolder& data, bool value) = 0;
    void loadFromData(const dtpTOVAPageItemDataHolder& data) override;
    bool setViewState(int32_t state) override;
    void storeValue(dtpTOVAPageItemDataHolder& data, host::IControlView* changed) override;

protected:
    inTOVACheckBoxWidget fCheckBox;
};

// Drop-down with a label. storeValue receives the changed view, while storeSelection receives only
// the data, so a subclass reads its choice from fDropDown and needs no check of where the change
// came from.
class DropDownListRow : public WidgetRow {
public:
    DropDownListRow(uint32_t dropDownID, uint32_t labelID);
    virtual void storeSelection(dtpTOVAPageItemDataHolder& data) = 0;
    bool setViewState(int32_t state) override;
    void storeValue(dtpTOVAPageItemDataHolder& data, host::IControlView* changed) override;

protected:
    inTOVADropDownListWidget fDropDown;
    inTOVAWidget fLabel;
};

// Same split between storeValue and storeSelection as in DropDownListRow, but over a list whose
// items carry IDs. Use it where the position of an item says nothing lasting about its meaning.
class DropDownListWithIDRow : public WidgetRow {
public:
    DropDownListWithIDRow(uint32_t dropDownID, uint32_t labelID);
    virtual void storeSelection(dtpTOVAPageItemDataHolder& data) = 0;
    bool setViewState(int32_t state) override;
    void storeValue(dtpTOVAPageItemDataHolder& data, host::IControlView* changed) override;

protected:
    inTOVADropDownListWithIDWidget fDropDown;
    inTOVAWidget fLabel;
};

class NumberEntryRow : public WidgetRow {
public:
    // A unit ID of 0 leaves the unit out of the list.
    NumberEntryRow(uint32_t numberID, uint32_t labelID, uint32_t unitID = 0);
    // Answers the address of the number inside `data`, so one method names the field for both
    // loading and storing. The pointer is valid only as long as `data` is. A row that answers null
    // here has to override both loadFromData and storeValue, as AssetScaleRow does.
    virtual double* valueField(dtpTOVAPageItemDataHolder& data) = 0;
    void loadFromData(const dtpTOVAPageItemDataHolder& data) override;
    void storeValue(dtpTOVAPageItemDataHolder& data, host::IControlView* changed) override;

protected:
    inTOVANumberEditWidget fNumber;
    inTOVATextWidget fLabel;
    inTOVAWidget fUnit;
};

// Holds just the widgets; loadFromData and storeValue stay pure, so a subclass such as FrameIDRow
// must define both.
class TextEntryRow : public WidgetRow {
public:
    TextEntryRow(uint32_t textID, uint32_t labelID);

protected:
    inTOVATextWidget fText;
    inTOVAWidget fLabel;
};

// ---- option rows of one field, made from data ----

using EnableTest = bool (*)(const FrameRowContext&);

// One check box option as data. CheckBoxOptionRow calls get, set and enabled without a null check
// and hands out visible as it is, so an entry must fill in each pointer.
struct CheckBoxOption {
    uint32_t checkBoxID;
    bool (*get)(const dtpTOVAPageItemDataHolder&);
    void (*set)(dtpTOVAPageItemDataHolder&, bool);
    VisibilityTest visible;
    EnableTest enabled;
};

// Turns a CheckBoxOption into a row by forwarding each virtual call to the matching pointer, so a
// further plain check box needs a table entry rather than new logic.
class CheckBoxOptionRow : public ProductTemplateCheckBoxRow {
public:
    explicit CheckBoxOptionRow(const CheckBoxOption& option);
    bool getValue(const dtpTOVAPageItemDataHolder& data) const override { return fOption.get(data); }
    void setValue(dtpTOVAPageItemDataHolder& data, bool value) override { fOption.set(data, value); }
    VisibilityTest visibilityTest() const override { return fOption.visible; }
    bool isApplicable(const FrameRowContext& context) override { return fOption.enabled(context); }

protected:
    // A reference, not a copy: the option must outlive the row. The constants declared below do,
    // but a temporary passed to the constructor would leave this dangling.
    const CheckBoxOption& fOption;
};

// Rows whose drop-down index is the stored value.
struct IndexOption {
    uint32_t dropDownID;
    uint32_t labelID;
    int32_t (*load)(const dtpTOVAPageItemDataHolder&);
    void (*store)(dtpTOVAPageItemDataHolder&, int32_t index);
    // A hidden drop-down stores its index (else 0).
    bool storeWhenHidden;
    VisibilityTest visible;
    EnableTest enabled;
};

// Drop-down whose position is itself the value handed to the option's store: choosing the third
// item gives index 2. Reordering the items of such a list therefore changes the meaning of data
// already saved.
class IndexDropDownRow : public DropDownListRow {
public:
    explicit IndexDropDownRow(const IndexOption& option);
    void loadFromData(const dtpTOVAPageItemDataHolder& data) override;
    void storeSelection(dtpTOVAPageItemDataHolder& data) override;
    VisibilityTest visibilityTest() const override { return fOption.visible; }
    bool isApplicable(const FrameRowContext& context) override { return fOption.enabled(context); }

private:
    const IndexOption& fOption;
};

struct NumberOption {
    uint32_t numberID;
    uint32_t labelID;
    // Pointer to member: it names a double of the holder without being tied to one object.
    // valueField combines it with the data at hand through `data.*field`.
    double dtpTOVAPageItemDataHolder::*field;
    VisibilityTest visible;
    EnableTest enabled;
};

class NumberOptionRow : public NumberEntryRow {
public:
    explicit NumberOptionRow(const NumberOption& option);
    double* valueField(dtpTOVAPageItemDataHolder& data) override { return &(data.*fOption.field); }
    VisibilityTest visibilityTest() const override { return fOption.visible; }
    bool isApplicable(const FrameRowContext& context) override { return fOption.enabled(context); }

private:
    const NumberOption& fOption;
};

// Constants of static storage duration, which is what allows the rows to keep references to them.
extern const CheckBoxOption kDeleteNoContentOption, kKeepWithNextOption, kFitHeightToContentOption,
    kAlignMountBottomOption, kRightToLeftOption, kTileAcrossOption;
extern const IndexOption kSplitFrameOption, kSplitBetweenObjectsOption, kAssetAlignmentOption, kGroupAlignOption;
extern const NumberOption kMaxDistanceOption, kGapOption;

// This and the structs that follow bind one option to a type that can be default-constructed, so
// an owner can declare the row as a member without passing an option.
struct DeleteNoContentRow : CheckBoxOptionRow {
    DeleteNoContentRow() : CheckBoxOptionRow(kDeleteNoContentOption) {}
};
struct KeepWithNextRow : CheckBoxOptionRow {
    KeepWithNextRow() : CheckBoxOptionRow(kKeepWithNextOption) {}
};
struct FitHeightToContentRow : CheckBoxOptionRow {
    FitHeightToContentRow() : CheckBoxOptionRow(kFitHeightToContentOption) {}
};
struct AlignMountBottomRow : CheckBoxOptionRow {
    AlignMountBottomRow() : CheckBoxOptionRow(kAlignMountBottomOption) {}
};
struct RightToLeftRow : CheckBoxOptionRow {
    RightToLeftRow() : CheckBoxOptionRow(kRightToLeftOption) {}
};
// Its label names multiple assets across for a graphic frame without a
// data source, tiling otherwise.
struct TileAcrossRow : CheckBoxOptionRow {
    TileAcrossRow() : CheckBoxOptionRow(kTileAcrossOption) {}
    bool update(FrameRowContext& context) override;
};
struct SplitFrameRow : IndexDropDownRow {
    SplitFrameRow() : IndexDropDownRow(kSplitFrameOption) {}
};
struct SplitBetweenObjectsRow : IndexDropDownRow {
    SplitBetweenObjectsRow() : IndexDropDownRow(kSplitBetweenObjectsOption) {}
};
struct AssetAlignmentRow : IndexDropDownRow {
    AssetAlignmentRow() : IndexDropDownRow(kAssetAlignmentOption) {}
};
struct GroupAlignRow : IndexDropDownRow {
    GroupAlignRow() : IndexDropDownRow(kGroupAlignOption) {}
};
struct MaxDistanceRow : NumberOptionRow {
    MaxDistanceRow() : NumberOptionRow(kMaxDistanceOption) {}
};
struct GapRow : NumberOptionRow {
    GapRow() : NumberOptionRow(kGapOption) {}
};

// ---- rows with lists built at run time or encoded values ----

class FrameTypeRow : public WidgetRow {
public:
    FrameTypeRow();
    void loadFromData(const dtpTOVAPageItemDataHolder& data) override;
    void attach(const ObserverIPanelControlDataAdaptor& adaptor) override;
    void detach(const ObserverIPanelControlDataAdaptor& adaptor) override;
    bool update(FrameRowContext& context) override;
    void storeValue(dtpTOVAPageItemDataHolder& data, host::IControlView* changed) override;
    // The list depends on the context, so an index has a meaning only together with fTypes from
    // the same build. If the second item was added with type 7, getFrameType(1) answers 7. Build
    // the list before an index is looked up or a stored type is selected.
    void buildFrameTypeList(const FrameRowContext& context);
    // 0 for an index not mapped.
    int32_t getFrameType(int32_t index) const;

private:
    // Item and mapping belong together: an item without its entry in fTypes would read back as
    // type 0.
    void addFrameType(const char* key, int32_t type);

    inTOVADropDownListWidget fDropDown;
    inTOVAWidget fLabel;
    inTOVANumberEditWidget fOrder;
    std::map<int32_t, int32_t> fTypes;  // drop-down index -> frame type
};

// Shown by pageTemplateTest, in contrast to the product template test that is the default for
// rows.
class FrameIDRow : public TextEntryRow {
public:
    FrameIDRow();
    VisibilityTest visibilityTest() const override { return pageTemplateTest; }
    void loadFromData(const dtpTOVAPageItemDataHolder& data) override;
    void storeValue(dtpTOVAPageItemDataHolder& data, host::IControlView* changed) override;
};

class FrameContextRow : public WidgetRow {
public:
    FrameContextRow();
    VisibilityTest visibilityTest() const override { return assetFrameTest; }
    void loadFromData(const dtpTOVAPageItemDataHolder& data) override;
    bool setViewState(int32_t state) override;
    void storeValue(dtpTOVAPageItemDataHolder& data, host::IControlView* changed) override;

private:
    inTOVAContextDropDownWidget fDropDown;
    inTOVAWidget fLabel;
};

// Keeps the default product template visibility but has its own update, since its entries are
// built at run time and not fixed.
class DataSourceRow : public DropDownListWithIDRow {
public:
    DataSourceRow();
    bool isApplicable(const FrameRowContext& context) override;
    void loadFromData(const dtpTOVAPageItemDataHolder& data) override;
    bool update(FrameRowContext& context) override;
    void storeSelection(dtpTOVAPageItemDataHolder& data) override;

private:
    void buildEntries();
};

class DataFilterRow : public DropDownListRow {
public:
    DataFilterRow();
    bool isApplicable(const FrameRowContext& context) override;
    void loadFromData(const dtpTOVAPageItemDataHolder& data) override;
    void storeSelection(dtpTOVAPageItemDataHolder& data) override;
};

class AssetReferenceRow : public DropDownListWithIDRow {
public:
    AssetReferenceRow();
    VisibilityTest visibilityTest() const override { return assetFrameTest; }
    void loadFromData(const dtpTOVAPageItemDataHolder& data) override;
    void storeSelection(dtpTOVAPageItemDataHolder& data) override;
};

class AssetOptionRow : public DropDownListRow {
public:
    AssetOptionRow();
    VisibilityTest visibilityTest() const override { return assetFrameTest; }
    void loadFromData(const dtpTOVAPageItemDataHolder& data) override;
    void storeSelection(dtpTOVAPageItemDataHolder& data) override;
};

// Reuses the widgets of a number row but not its field access: valueField answers null, so load
// and store are both replaced.
class AssetScaleRow : public NumberEntryRow {
public:
    AssetScaleRow();
    VisibilityTest visibilityTest() const override { return assetFrameTest; }
    double* valueField(dtpTOVAPageItemDataHolder&) override { return nullptr; }
    void loadFromData(const dtpTOVAPageItemDataHolder& data) override;
    void storeValue(dtpTOVAPageItemDataHolder& data, host::IControlView* changed) override;
};

// Shares the asset size option with AssetOptionRow: that drop-down holds the size, this box
// whether the frame is fitted. Storing one must carry over the other half of the option.
class FitFrameToAssetRow : public ProductTemplateCheckBoxRow {
public:
    FitFrameToAssetRow();
    VisibilityTest visibilityTest() const override { return assetFrameTest; }
    // getValue and setValue are here because the base declares them pure. The row loads and stores
    // through its own overrides, so the fixed false does not describe the data.
    bool getValue(const dtpTOVAPageItemDataHolder&) const override { return false; }
    void setValue(dtpTOVAPageItemDataHolder&, bool) override {}
    void loadFromData(const dtpTOVAPageItemDataHolder& data) override;
    void storeValue(dtpTOVAPageItemDataHolder& data, host::IControlView* changed) override;
};

// Asset size options by drop-down index: with and without fitting the
// frame to the asset. -1 for an option of no entry.
int32_t assetOptionIndex(int32_t option);
// Joins the two halves of an option again. To change only the fit, pass assetOptionIndex of the
// stored option with the new flag, after checking that the index is not -1.
int32_t assetOptionValue(int32_t index, bool fit);
bool assetOptionFits(int32_t option);

}  // namespace TOVAFTemplate
