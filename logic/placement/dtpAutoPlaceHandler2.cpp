#include "logic/placement/dtpAutoPlaceHandler2.h"

#include "logic/model/dtpCachedDoc.h"
#include "logic/model/dtpDocument.h"

namespace {
dtpAutopageJustification* gJustification = nullptr;
}  // namespace

dtpAutopageJustification* dtpAutopageJustification::install(dtpAutopageJustification* justification) {
    dtpAutopageJustification* previous = gJustification;
    gJustification = justification;
    return previous;
}

dtpAutopageJustification* dtpAutopageJustification::installed() { return gJustification; }

dtpAutoPlaceHandler2::Params::Params(const std::wstring&) {}

std::pair<bool, std::wstring> dtpAutoPlaceHandler2::Params::lookup(const std::wstring& name) const {
    if (name == L"actionType") return {true, actionType};
    if (name == L"actionStage") return {true, actionStage};
    return {false, std::wstring()};
}

std::wstring dtpAutoPlaceHandler2::Params::toXML() const { return L"<autopage2>\n</autopage2>\n"; }

std::wstring dtpAutoPlaceHandler2::Params::getName() { return L"autopage2"; }

dtpAutoPlaceHandler2::dtpAutoPlaceHandler2(const Params& params, bool placeIntoDocument, dtpDocument* target,
                                           std::int32_t pageIndex)
    : fParams(params), fTargetDoc(target), fPlaceIntoDocument(placeIntoDocument), fPageIndex(pageIndex) {}

dtpAutoPlaceHandler2::~dtpAutoPlaceHandler2() = default;

void dtpAutoPlaceHandler2::update(Subject*) {}

std::pair<bool, std::wstring> dtpAutoPlaceHandler2::lookup(const std::wstring&) { return {false, std::wstring()}; }

std::wstring dtpAutoPlaceHandler2::perform() { return fParams.toXML(); }
