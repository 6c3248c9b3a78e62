// The reproduction script of one object placement: JavaScript for the host's
// scripting engine that logs in, opens the version's server document, gives
// it the destination's pages and numbering, repeats the placement and saves
// the result. Nothing is run; the text goes to the log.
#pragma once

#include <string>

class dtpDocument;
class dtpPlaceData;

std::wstring buildPlaceScript(dtpDocument& destination, const dtpPlaceData& placeData);
