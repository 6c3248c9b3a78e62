/*
 * Fills a drop-down with paragraph style names. buildList empties the list, picks the style table
 * and its database, then adds one entry per style in the table's order.
 */
#include "ui/indesign/widgets/inTOVAServerDropDowns.h"

#include "host/Documents.h"
#include "host/Session.h"
#include "host/text/Text.h"
#include "host/ui/LayoutView.h"
#include "logic/core/dtpLog.h"
#include "logic/indesign/adapter/inTOVAStringUtils.h"

using namespace host;

inTOVAParaStyleDropDownWidget::~inTOVAParaStyleDropDownWidget() = default;

void inTOVAParaStyleDropDownWidget::buildList()
{
    clear();
    InterfacePtr<ILayoutUIUtils> layout(QueryUtils<ILayoutUIUtils>());
    IDocument* front = layout ? layout->GetFrontDocument() : nullptr;
    // Without a front document the workspace's style table is used.
    InterfacePtr<IStyleTable> styles =
        front ? InterfacePtr<IStyleTable>(front->GetDocWorkSpace(), kStyleTableIID) : TextUtils::QueryWorkspaceStyleTable();
    if (!styles) {
        logSoftwareAssert(__FILE__, __LINE__, "buildList", "workspace");
        return;
    }
    // A UID has meaning only within its database, so this choice must follow the same front
    // document test as the table.
    IDataBase* db = front ? front->GetDocWorkSpace().GetDataBase() : Session::Get()->GetWorkspaceDataBase();
    for (UID style : styles->GetStyles(StyleKind::kParagraph)) {
        InterfacePtr<IStyleInfo> info(UIDRef(db, style), kStyleInfoIID);
        if (!info) {
            logSoftwareAssert(__FILE__, __LINE__, "buildList", "styleInfo");
            return;
        }
        // Styles of one name in different groups appear once per group.
        std::wstring name = PMStringToWString(info->GetName());
        // The last separator counts, so a style in nested groups loses the whole group path.
        const size_t group = name.rfind(static_cast<wchar_t>(kStyleGroupSeparator));
        addString(group == std::wstring::npos ? name : name.substr(group + 1));
    }
}
