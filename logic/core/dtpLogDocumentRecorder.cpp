/*
 * Connects dtpLog to a replaceable saver function, through which recorded documents are written.
 */
#include "logic/core/dtpLogDocumentRecorder.h"

#include "logic/core/dtpLogInstance.h"

namespace {
dtpLogDocumentSaver gSaver = nullptr;
}  // namespace

dtpLogDocumentSaver installLogDocumentSaver(dtpLogDocumentSaver saver) {
    dtpLogDocumentSaver previous = gSaver;
    gSaver = saver;
    return previous;
}

bool dtpLog::recordDocument(dtpDocumentHelper* helper, uint64_t number) {
    // Without a helper or an installed saver nothing is saved.
    if (!helper || !gSaver)
        return false;
    return gSaver(*helper, recordedDocumentPath(number));
}
