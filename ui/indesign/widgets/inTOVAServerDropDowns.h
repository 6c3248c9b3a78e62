// Drop-downs that fill themselves: the server's contexts (sorted by name),
// its workspaces (in the server's order, terminated ones left out on
// request), and the paragraph styles of the front document. The server
// lists refill on every activation and connection change and preselect
// the facade's current context or workspace without notifying.
#pragma once

#include "logic/core/Observer.h"
#include "logic/core/dtpDB_ID.h"
#include "ui/indesign/widgets/inTOVAWidget.h"

#include <string>
#include <vector>

class inTOVAContextDropDownWidget : public inTOVADropDownListWidget, public Observer {
public:
    inTOVAContextDropDownWidget(host::WidgetID widgetID, const std::wstring& firstEntry);
    ~inTOVAContextDropDownWidget() override;
    void activate(const inTOVAPanelControlDataAdaptor& adaptor) override;
    void update(Subject* subject) override;
    void fill();
    // The entry of the context; none when no entry has it.
    void selectContext(const dtpContextID& context, bool notify);
    // The selected entry's context; empty for the first entry or none.
    dtpContextID getSelectedContextID() const;

private:
    std::wstring fFirstEntry;
    std::vector<std::wstring> fIDs;  // one per entry, in entry order
};

class inTOVAWorkspaceDropDownWidget : public inTOVADropDownListWidget, public Observer {
public:
    inTOVAWorkspaceDropDownWidget(host::WidgetID widgetID, const std::wstring& firstEntry);
    ~inTOVAWorkspaceDropDownWidget() override;
    void activate(const inTOVAPanelControlDataAdaptor& adaptor) override;
    void update(Subject* subject) override;
    void fill();
    // Takes effect at the next fill.
    void setSkipTerminated(bool skip) { fSkipTerminated = skip; }
    // The selected entry's workspace; empty for the first entry or none.
    dtpWorkspaceID getSelectedWorkspaceID() const;

private:
    std::wstring fFirstEntry;
    bool fSkipTerminated = false;
    std::vector<std::wstring> fIDs;
};

class inTOVAParaStyleDropDownWidget : public inTOVADropDownListWidget {
public:
    explicit inTOVAParaStyleDropDownWidget(host::WidgetID widgetID) : inTOVADropDownListWidget(widgetID) {}
    ~inTOVAParaStyleDropDownWidget() override;
    // Every paragraph style of the front document, else of the
    // application's defaults, by its name without its group.
    void buildList();
};
