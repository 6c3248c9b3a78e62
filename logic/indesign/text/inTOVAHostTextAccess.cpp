/*
 * Reads a text helper for the host iterators through two routes: the story reference that its
 * model converts to, and a dynamic_cast to the optional access interface. A story reference
 * without a database yields a null model, and a failed cast counts as an ordinary helper.
 */
#include "logic/indesign/text/inTOVAHostTextAccess.h"

#include "host/text/Text.h"
#include "logic/indesign/data/inTOVAPageItemID.h"
#include "logic/tags/dtpPageItemTextHelpers.h"

namespace inTOVAHostText {

host::InterfacePtr<host::ITextModel> queryTextModel(dtpPageItemTextHelper& helper) {
    const host::UIDRef story = toUIDRef(helper.getTextModel());
    return story.GetDataBase() ? host::InterfacePtr<host::ITextModel>(story) : host::InterfacePtr<host::ITextModel>();
}

host::XMLReference getFrameXMLReference(dtpPageItemTextHelper& helper) {
    const auto* access = dynamic_cast<const inTOVAHostTextAccess*>(&helper);
    return access ? access->getFrameXMLReference() : host::kInvalidXMLReference;
}

bool hasCellOrigins(dtpPageItemTextHelper& helper) {
    const auto* access = dynamic_cast<const inTOVAHostTextAccess*>(&helper);
    return access && !access->getCellOrigins().empty();
}

}  // namespace inTOVAHostText
