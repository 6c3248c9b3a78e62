/*
 * Makes a graphic frame and anchors it in a story, with both host commands inside one command
 * sequence.
 */
#include "logic/indesign/pageitems/inTOVAInlineFrames.h"

#include "host/Commands.h"
#include "host/text/Text.h"
#include "host/text/TextCmds.h"
#include "logic/core/dtpLog.h"
#include "logic/indesign/document/inTOVABaseCommandSequence.h"
#include "logic/indesign/adapter/inTOVALogicUtils.h"

host::UIDRef createInlineGraphicFrame(const host::UIDRef& textModel, std::int32_t index, double width, double height) {
    if (!host::InterfacePtr<host::ITextModel>(textModel)) {
        logSoftwareAssert(DTP_POS, "textModel");
        return host::UIDRef::gNull;
    }
    // Written as negated comparisons so that NaN is refused along with zero and negative sizes.
    if (!(width > 0) || !(height > 0))
        return host::UIDRef::gNull;
    // The frame is made outside the layout and anchored in one step.
    inTOVACommandSequence sequence(host::PMString("createInlineGraphicFrame", host::PMString::kDontTranslateDuringCall), true);
    host::TextCmdSpec spec;
    spec.db = textModel.GetDataBase();
    spec.bounds = host::PMRect{0, 0, width, height};
    spec.space = 2;
    spec.content = host::kFrameGraphic;
    host::UID frame;
    if (!chkSuccess(host::TextCmds::NewFrame(spec, &frame), "createInlineGraphicFrame NewFrame %d\n"))
        return host::UIDRef::gNull;
    // The new frame lives in the story's own database, which the inline insertion below relies on.
    const host::UIDRef frameRef(textModel.GetDataBase(), frame);
    if (!chkSuccess(host::TextCmds::InsertInline(textModel, index, frameRef), "createInlineGraphicFrame InsertInline %d\n"))
        return host::UIDRef::gNull;
    // Reached only when both commands succeeded; the failure returns above leave the sequence
    // without ending it.
    sequence.end();
    return frameRef;
}
