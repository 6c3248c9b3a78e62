// The wrapper through which a dialog or template row talks to an attribute
// tree view: while shown, the tree follows the process's attribute tree
// controller (emptied before a reset, rebuilt from the root after), and the
// selection is answered in the full tree's paths.
#pragma once

#include "ui/indesign/widgets/inTOVAWidget.h"
#include "ui/models/dtpTreeView.h"

class IinTOVAPlaceData;
class dtpAttrTreeFilter;

class inTOVAAttribTreeWidget : public inTOVATreeViewWidget {
public:
    // Registered with the controller while it lives and while its widget is
    // active; tells the widget to empty and to rebuild its tree.
    class ViewAdaptor : public dtpTreeView {
    public:
        explicit ViewAdaptor(inTOVAAttribTreeWidget* widget) : fWidget(widget) {}
        void emptyTree() override;
        void changeRoot() override;

    private:
        inTOVAAttribTreeWidget* fWidget;  // not owned
    };

    explicit inTOVAAttribTreeWidget(host::WidgetID widgetID);
    ~inTOVAAttribTreeWidget() override;

    void activate(const inTOVAPanelControlDataAdaptor& adaptor) override;
    void deactivate() override;

    // The owner creates the adaptor after activating the widget; the widget
    // deletes one it still holds when destroyed. Handing one over registers
    // it at once when the widget is active.
    ViewAdaptor* getViewAdaptor() const { return fViewAdaptor; }
    void setViewAdaptor(ViewAdaptor* adaptor);
    // Creates and hands over an adaptor when the widget has none.
    void ensureViewAdaptor();

    // The tree's filter: its table attribute group option, template type
    // respected.
    dtpAttrTreeFilter getFilter() const;
    // The selected nodes' paths in the full attribute tree, in the tree's
    // order; paths the model does not hold are left out. A foreign node
    // empties the answer.
    std::vector<dtpIntPath> getSelectedNodes() const;
    // Some selected node needs a price number.
    bool isPriceNumberNeeded() const;
    // There is a selection and every selected node may take a reference source.
    bool isReferenceSourceAllowed() const;

    // The tree view's own placement record while active, no reference taken.
    IinTOVAPlaceData* getPlaceData() const { return fPlaceData; }

private:
    // The full paths of the selection; false on a foreign node.
    bool realSelection(std::vector<dtpIntPath>& paths, bool keepUnheld) const;

    IinTOVAPlaceData* fPlaceData = nullptr;  // one reference while active
    ViewAdaptor* fViewAdaptor = nullptr;     // owned
};
