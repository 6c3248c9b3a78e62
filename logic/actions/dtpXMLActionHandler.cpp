#include "logic/actions/dtpXMLActionHandler.h"

std::wstring dtpXMLActionHandler::perform(const std::wstring&) { return kNotMapped; }

std::wstring dtpXMLActionHandler::perform(dtpDocument&, const std::wstring&) { return kNotMapped; }

bool dtpXMLActionHandler::performDrop(dtpDocument&, dtpPlaceData&, const std::wstring&) { return false; }
