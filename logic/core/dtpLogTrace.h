// Recording masks and the SOAP trace: traffic written into the log or into
// recorded files never shows a password.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct dtpSoapTrace {
    int32_t fLevel = 4;
    std::string fName;  // "soap:sent" or "soap:recv"; empty before the first text
};

// The SOAP runtime's trace hook.
void soapLogSink(dtpSoapTrace& trace, const char* name, const char* data, size_t length);
// Adds text to the current line, writing each finished line; answers the
// length of the unfinished line.
size_t appendSoapLogText(dtpSoapTrace& trace, const char* data, size_t length);
// Blanks with "#" every value between open and the next close; true when open occurs.
bool maskSoapLineValue(std::string& line, const std::string& open, const std::string& close);
// Blanks every password of the text: elements, attributes, the script call
// form and Authorization headers; the length stays the same.
void maskPasswords(std::string& text);
