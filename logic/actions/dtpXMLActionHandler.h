// XML actions: one XML element as text whose root name selects the action
// and whose attributes (and for a few actions children) carry its
// parameters. The answer is always one text: "OK", an error text or XML;
// an unknown name is answered "Action not mapped". Every call is timed under
// the action's name, unknown names included. Nothing is kept between calls.
#pragma once

#include <string>

class dtpDocument;
class dtpPlaceData;

class dtpXMLActionHandler {
public:
    // Actions that need no document: pagination, logs, timing, files,
    // packages, connecting.
    static std::wstring perform(const std::wstring& request);
    // Actions on one document, which the caller owns for the call.
    static std::wstring perform(dtpDocument& document, const std::wstring& request);

    // Places the current item of the placement: a module goes to automatic
    // pagination (the index moves on here, answer true), anything else to
    // the place dispatcher, which moves the index on itself and answers
    // false once it is past the last item. Records the drop for playback
    // when traffic recording is on.
    static bool performDrop(dtpDocument& document, dtpPlaceData& placeData, const std::wstring& text);

    static constexpr const wchar_t* kNotMapped = L"Action not mapped";
};
