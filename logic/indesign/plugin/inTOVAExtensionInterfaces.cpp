/*
 * Passes table and frame events on to interfaces that the host's objects may carry. Each function
 * queries the object it is given and makes a single call when the interface is there; nothing is
 * kept between calls.
 */
#include "logic/indesign/plugin/inTOVAExtensionInterfaces.h"

namespace inTOVAExtensions {

void tableInserted(const host::UIDRef& tableModel)
{
    if (host::InterfacePtr<IinTOVATableExtension> extension{tableModel})
        extension->setPageItemIDData(tableModel.GetUID());
}

void cellWillChange(const host::UIDRef& tableModel, const CellData& c)
{
    // The fields go by position and many neighbours share the type std::wstring, so this order
    // must follow setCellData exactly: the compiler accepts two swapped texts.
    if (host::InterfacePtr<IinTOVATableExtension> extension{tableModel})
        extension->setCellData(c.row, c.column, c.text, c.rowSpan, c.columnSpan, c.ts, c.bg, c.ra, c.rb, c.rl, c.rr,
                               c.vj, c.placeable, c.pf, c.ro, c.sd);
}

void tableUpdated(const host::UIDRef& tableModel)
{
    if (host::InterfacePtr<IinTOVATableExtension> extension{tableModel})
        extension->insertText();
}

void splitPartMade(const host::UIDRef& frame, double top)
{
    if (host::InterfacePtr<IinTOVAFrameExtension> extension{frame})
        extension->setTop(top);
}

void beforeFit(const host::UIDRef& frame, std::int32_t flags)
{
    if (host::InterfacePtr<IinTOVAFrameExtension> extension{frame})
        extension->beforeFit(flags);
}

}  // namespace inTOVAExtensions
