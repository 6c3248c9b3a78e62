/*
 * Fills a drop-down with workspace names and maps the selected entry back to a workspace ID.
 * Activation and a DbConnectionChange notice both lead to fill(), which hands fIDs to the shared
 * fill helper. getSelectedWorkspaceID() passes the same fIDs back, so it depends on an earlier
 * fill().
 */
#include "ui/indesign/widgets/inTOVAServerDropDowns.h"

#include "logic/server/dtpWorkspaceDetail.h"
#include "ui/indesign/widgets/inTOVAServerDropDownFill.h"
#include "ui/models/dtpUIDBFacade.h"
#include "ui/models/indtpUIDBInterface.h"

inTOVAWorkspaceDropDownWidget::inTOVAWorkspaceDropDownWidget(host::WidgetID widgetID, const std::wstring& firstEntry)
    : inTOVADropDownListWidget(widgetID), fFirstEntry(firstEntry)
{
    observe(&DbConnectionChange);
}

inTOVAWorkspaceDropDownWidget::~inTOVAWorkspaceDropDownWidget()
{
    // Depends on stopObserving() taking the subject out of fSubjects, so begin() is read afresh
    // each round.
    while (!fSubjects.empty())
        stopObserving(*fSubjects.begin());
}

void inTOVAWorkspaceDropDownWidget::activate(const inTOVAPanelControlDataAdaptor& adaptor)
{
    inTOVADropDownListWidget::activate(adaptor);
    fill();
}

void inTOVAWorkspaceDropDownWidget::update(Subject* subject)
{
    if (subject == &DbConnectionChange)
        fill();
}

void inTOVAWorkspaceDropDownWidget::fill()
{
    std::vector<std::pair<std::wstring, std::wstring>> entries;
    for (const dtpWorkspaceDetail& workspace : indtpUIDBInterface::getWorkspaceDetail()) {
        // Terminated workspaces are dropped only while fSkipTerminated is set.
        if (!fSkipTerminated || !workspace.fTerminated)
            entries.emplace_back(workspace.fName, workspace.fWorkspaceID.fID);
    }
    inTOVAServerDropDownFill::fill(*this, fFirstEntry, entries,
                                   dtpUIDBFacade::instance().getCurrentVersionDetail().fWorkspaceID.fID, fIDs);
}

dtpWorkspaceID inTOVAWorkspaceDropDownWidget::getSelectedWorkspaceID() const
{
    return dtpWorkspaceID(inTOVAServerDropDownFill::selectedID(*this, fIDs));
}
