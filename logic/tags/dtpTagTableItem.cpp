// The tags' holders and command sequences, through the installed table model.
#include "logic/tags/dtpTagTableItem.h"

// The holders free their objects through the installed model, so it must still be there when the
// last holder goes.
void dtpTagPageItemDeleter::operator()(dtpPageItem* item) const { dtpTagTableModel::instance().deletePageItem(item); }

void dtpTagDocumentDeleter::operator()(dtpDocument* document) const
{
    dtpTagTableModel::instance().deleteDocument(document);
}

dtpTagCommandSequence::dtpTagCommandSequence(const char* nameKey, bool abortable)
    : fSequence(dtpTagTableModel::instance().openCommandSequence(nameKey, abortable))
{
}

// Leaving the scope ends the sequence, also on an early return or exception.
dtpTagCommandSequence::~dtpTagCommandSequence()
{
    if (fSequence)
        dtpTagTableModel::instance().endCommandSequence(fSequence);
}

std::int32_t dtpTagCommandSequence::setMark()
{
    // The -1 is ignored by rollBackToMark, so callers can use both without checking that a
    // sequence was opened.
    return fSequence ? dtpTagTableModel::instance().setMark(*fSequence) : -1;
}

void dtpTagCommandSequence::rollBackToMark(std::int32_t mark)
{
    if (fSequence && mark >= 0)
        dtpTagTableModel::instance().rollBackToMark(*fSequence, mark);
}
