// Conversion of hand-made content into linked content: one frame gets a tag
// (or page item data) from the action's placement data, or every page item
// of the document replaces the texts equal to a server object's values by
// tags.
#pragma once

#include <string>

class dtpDocument;
class dtpTOVAObjectRef;
class dtpVersionDetail;

class dtpConvertToTOVALinksHandler {
public:
    static const std::wstring& getName();  // "convertToTOVALinks"
    // The reply element or an error text (also alerted); a refused request
    // changes nothing.
    static std::wstring perform(dtpDocument& document, const std::wstring& action);
    static std::wstring convertToTemplate(dtpDocument& document, const std::wstring& backgroundColour,
                                          const dtpTOVAObjectRef& object, const dtpVersionDetail& version);
    // Markup removed from a server value: "<lt/>" and "<gt/>" become the
    // characters, any other tag goes.
    static std::wstring cleanValue(const std::wstring& text);
};
