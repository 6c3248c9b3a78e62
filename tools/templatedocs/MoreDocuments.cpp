// Template documents that other areas need beside the built-in ones (the
// galley template of the plan documents goes here).
#include "tools/templatedocs/TemplateDocs.h"

namespace templatedocs {

std::vector<Document> MoreDocuments() { return {}; }

}  // namespace templatedocs
