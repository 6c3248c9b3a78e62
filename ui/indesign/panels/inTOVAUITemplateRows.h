// Text tag option rows: each binds one to three widgets to one option of a
// tag's placement data, knows for which kind of tag it applies (0 repeat,
// 1 condition, 2 any other), loads its widgets, stores the user's change and
// shows itself hidden (0), disabled (1) or enabled (2). The template panel,
// the text tag options dialog and the convert-to-links dialog hold them.
#pragma once

#include "logic/core/dtpTransformation.h"
#include "logic/place/dtpPlaceData.h"
#include "ui/indesign/widgets/inTOVAServerDropDowns.h"
#include "ui/indesign/widgets/inTOVAWidget.h"

#include <cstdint>
#include <string>
#include <vector>

class IinTOVAUISuite;
class inTOVAAttribTreeWidget;

namespace TOVACTemplate {

class WidgetRow {
public:
    // Null further widgets are left out.
    WidgetRow(inTOVAWidget* main, inTOVAWidget* second = nullptr, inTOVAWidget* third = nullptr);
    virtual ~WidgetRow();
    WidgetRow(const WidgetRow&) = delete;
    WidgetRow& operator=(const WidgetRow&) = delete;

    virtual bool isApplicable(int32_t tagKind) const { return tagKind == 2; }
    virtual void loadFromData(const dtpPlaceData&) {}
    virtual void activate(const inTOVAPanelControlDataAdaptor& adaptor);
    virtual void attach(const ObserverIPanelControlDataAdaptor& adaptor);
    virtual void detach(const ObserverIPanelControlDataAdaptor& adaptor);
    // Answers state != 0.
    virtual bool setViewState(int32_t state);
    // Answers whether the row ends up shown.
    virtual bool update(const dtpPlaceData& data, inTOVAAttribTreeWidget* tree, host::IControlView* changed);
    // Acts when `changed` is null or one of the row's observed widgets.
    virtual void store(dtpPlaceData& data, host::IControlView* changed, IinTOVAUISuite* suite) = 0;

    const std::vector<inTOVAWidget*>& widgets() const { return fWidgets; }
    bool hasVisibleWidget() const;

protected:
    bool storesFor(host::IControlView* changed) const;

    std::vector<inTOVAWidget*> fWidgets;
};

class TextEntryRow : public WidgetRow {
public:
    TextEntryRow(uint32_t textID, uint32_t labelID, std::wstring dtpPlaceData::*field);
    bool isApplicable(int32_t tagKind) const override { return tagKind != 1; }
    void loadFromData(const dtpPlaceData& data) override;
    void store(dtpPlaceData& data, host::IControlView* changed, IinTOVAUISuite* suite) override;

protected:
    inTOVATextWidget fText;
    inTOVAWidget fLabel;
    std::wstring dtpPlaceData::*fField;
};

// The default text: editable only while nothing is to be deleted.
class FailTextRow : public TextEntryRow {
public:
    FailTextRow(uint32_t textID, uint32_t labelID);
    bool isApplicable(int32_t) const override { return true; }
    bool update(const dtpPlaceData& data, inTOVAAttribTreeWidget* tree, host::IControlView* changed) override;
};

// Delete before or after: editable only while there is no default text.
class PlaceDataNumberEntryRow : public WidgetRow {
public:
    PlaceDataNumberEntryRow(uint32_t numberID, uint32_t labelID, int32_t dtpPlaceData::*field);
    bool isApplicable(int32_t) const override { return true; }
    void loadFromData(const dtpPlaceData& data) override;
    bool update(const dtpPlaceData& data, inTOVAAttribTreeWidget* tree, host::IControlView* changed) override;
    void store(dtpPlaceData& data, host::IControlView* changed, IinTOVAUISuite* suite) override;

protected:
    inTOVANumberEditWidget fNumber;
    inTOVATextWidget fLabel;
    int32_t dtpPlaceData::*fField;
};

class TransformationRow : public WidgetRow {
public:
    TransformationRow(uint32_t textID, uint32_t labelID);
    void loadFromData(const dtpPlaceData& data) override;
    void store(dtpPlaceData& data, host::IControlView* changed, IinTOVAUISuite* suite) override;

    void clearTransformation();
    void syncTransformation(const dtpAttribID& attribute);
    // What the user typed, resolved against the attribute tree's selection.
    void resolveTransformationText(inTOVAAttribTreeWidget* tree, bool clear);
    // What the user typed, resolved against the data's current attribute;
    // stores the result. False when `changed` is not the text.
    bool resolveTransformationText(host::IControlView* changed, dtpPlaceData& data);

    // Shown with its name, without notification.
    void setCurrent(const dtpTransformation& transformation);
    // A cancelled choice: the transformation held before the typed text was
    // resolved comes back, shown without notification.
    void cancelChoice();

    const std::vector<dtpTransformation>& genericCandidates() const { return fGeneric; }
    const std::vector<dtpTransformation>& specificCandidates() const { return fSpecific; }
    const dtpTransformation& current() const { return fCurrent; }
    inTOVATextWidget& text() { return fText; }

private:
    // Takes the only candidate, clears for none, else lets the user choose.
    void choose();

    inTOVATextWidget fText;
    inTOVAWidget fLabel;
    std::vector<dtpTransformation> fGeneric;
    std::vector<dtpTransformation> fSpecific;
    dtpTransformation fCurrent;
    dtpTransformation fBeforeChoice;
};

class SeparatorRow : public WidgetRow {
public:
    explicit SeparatorRow(uint32_t widgetID);
    void attach(const ObserverIPanelControlDataAdaptor& adaptor) override;
    void detach(const ObserverIPanelControlDataAdaptor& adaptor) override;
    void store(dtpPlaceData&, host::IControlView*, IinTOVAUISuite*) override {}

private:
    inTOVAWidget fWidget;
};

class ContextRow : public WidgetRow {
public:
    ContextRow(uint32_t dropDownID, uint32_t labelID);
    void loadFromData(const dtpPlaceData& data) override;
    void store(dtpPlaceData& data, host::IControlView* changed, IinTOVAUISuite* suite) override;

private:
    inTOVAContextDropDownWidget fDropDown;
    inTOVAWidget fLabel;
};

// The item number of the current attribute.
class PriceNumberEntryRow : public WidgetRow {
public:
    PriceNumberEntryRow(uint32_t numberID, uint32_t labelID);
    void loadFromData(const dtpPlaceData& data) override;
    bool update(const dtpPlaceData& data, inTOVAAttribTreeWidget* tree, host::IControlView* changed) override;
    void store(dtpPlaceData& data, host::IControlView* changed, IinTOVAUISuite* suite) override;

private:
    inTOVANumberEditWidget fNumber;
    inTOVATextWidget fLabel;
};

class CondCheckBoxRow : public WidgetRow {
public:
    CondCheckBoxRow(uint32_t checkBoxID, bool dtpPlaceData::*field);
    bool isApplicable(int32_t tagKind) const override { return tagKind == 1; }
    void loadFromData(const dtpPlaceData& data) override;
    bool setViewState(int32_t state) override;
    void store(dtpPlaceData& data, host::IControlView* changed, IinTOVAUISuite* suite) override;

private:
    inTOVACheckBoxWidget fCheckBox;
    bool dtpPlaceData::*fField;
};

// The six strings of a repeat tag's style block, by their place in it.
enum RepeatOption : int32_t { kL1S = 0, kELS, kOLS, kLLES, kLLOS, kNF };

class ROStyleRow : public WidgetRow {
public:
    ROStyleRow(uint32_t dropDownID, uint32_t labelID, RepeatOption option);
    bool isApplicable(int32_t tagKind) const override { return tagKind == 0; }
    void activate(const inTOVAPanelControlDataAdaptor& adaptor) override;
    void attach(const ObserverIPanelControlDataAdaptor& adaptor) override;
    void loadFromData(const dtpPlaceData& data) override;
    void store(dtpPlaceData& data, host::IControlView* changed, IinTOVAUISuite* suite) override;

private:
    inTOVAParaStyleDropDownWidget fDropDown;
    inTOVAWidget fLabel;
    RepeatOption fOption;
};

class RODataFilterRow : public WidgetRow {
public:
    RODataFilterRow(uint32_t dropDownID, uint32_t labelID);
    bool isApplicable(int32_t tagKind) const override { return tagKind == 0; }
    void loadFromData(const dtpPlaceData& data) override;
    void store(dtpPlaceData& data, host::IControlView* changed, IinTOVAUISuite* suite) override;

private:
    inTOVADropDownListWidget fDropDown;
    inTOVAWidget fLabel;
};

// The same place of a repeat tag's style block in every screen.
void storeRepeatOption(dtpPlaceData& data, RepeatOption option, const inTOVADropDownListWidget& list);

// Moves a shown row's active widgets to the top and logs it as the
// count-th row (or adjusted row) in the category; answers the next top
// (its bottom + 5).
host::PMReal stackRow(const WidgetRow& row, host::PMReal top, int32_t count, const char* category,
                      bool adjusted = false);

}  // namespace TOVACTemplate
