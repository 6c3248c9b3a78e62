/*
 * Turns the data of SOAP traces into log lines and blanks passwords in them. soapLogSink hands
 * each piece to appendSoapLogText, which gathers characters in one buffer shared by all traces; a
 * line break passes the line to endTraceLine, which masks it if it was sent or received and logs
 * it. Text without a line break waits until later data or a change of name ends it. maskPasswords
 * can also be applied to a whole text, whose length it keeps.
 */
#include "logic/core/dtpLogTrace.h"

#include <cctype>
#include <cstring>
#include <strings.h>

#include "logic/core/dtpLogInstance.h"

namespace {

// Never deleted, so a trace that arrives while static objects are being destroyed still finds its
// buffer.
std::string& traceLine()
{
    static std::string* line = new std::string();
    return *line;
}

// Covers from up to but not including to, which must not exceed the size. One mark per byte keeps
// positions found earlier valid.
void blank(std::string& text, size_t from, size_t to)
{
    for (size_t i = from; i < to; ++i)
        text[i] = '#';
}

// connectToDatabase("server", "user", "password", ...): the third quoted argument.
void maskScriptCalls(std::string& text)
{
    static const std::string call = "connectToDatabase(";
    size_t at = text.find(call);
    while (at != std::string::npos) {
        size_t end = text.find_first_of("\r\n", at);
        if (end == std::string::npos)
            end = text.size();
        // The third argument lies between the fifth and the sixth quote: ("srv", "joe", "abc")
        // becomes ("srv", "joe", "###"). The count ends with the line.
        int quotes = 0;
        for (size_t i = at; i < end; ++i) {
            if (text[i] == '"')
                ++quotes;
            else if (quotes == 5)
                text[i] = '#';
        }
        at = text.find(call, at + call.size());
    }
}

// <password>, <ns:password> or <Password>: the text up to the next tag.
// Recorded requests come in chunks, so a value may be cut by a chunk's end
// (the rest of the chunk is masked) or begin before its start (the text
// ahead of a leading end tag is masked).
void maskPasswordElements(std::string& text)
{
    static const char name[] = "password>";
    const size_t length = sizeof name - 1;
    // For a chunk starting with cret</password>, the first tag is at 4 and the name at 6, directly
    // behind the slash, so the four characters before the tag are blanked.
    size_t first = text.find('<');
    if (first != std::string::npos && first + 1 < text.size() && text[first + 1] == '/') {
        size_t close = text.find('>', first);
        if (close != std::string::npos && close + 1 >= length &&
            strncasecmp(text.c_str() + close + 1 - length, name, length) == 0) {
            size_t nameStart = close + 1 - length;
            bool whole = nameStart == first + 2;
            bool prefixed = nameStart > first + 2 && text[nameStart - 1] == ':' &&
                            text.find_first_of(" <>\"", first + 2) >= nameStart;
            if (whole || prefixed)
                blank(text, 0, first);
        }
    }
    for (size_t i = 0; i + length <= text.size(); ++i) {
        if (strncasecmp(text.c_str() + i, name, length) != 0)
            continue;
        size_t tag = text.rfind('<', i);
        if (tag == std::string::npos || text[tag + 1] == '/')
            continue;
        bool plain = tag + 1 == i;
        // A prefix must run from the tag's start to a colon without a space, quote or bracket. An
        // element such as <oldpassword> therefore doesn't match.
        bool prefixed = !plain && text.find_first_of(" <>\"", tag + 1) >= i && text[i - 1] == ':';
        if (!plain && !prefixed)
            continue;
        size_t from = i + length;
        size_t to = text.find('<', from);
        if (to == std::string::npos) {
            blank(text, from, text.size());
            break;
        }
        blank(text, from, to);
        i = to;
    }
}

// The value of a header, named in lower case with its colon, on every line.
void maskHeader(std::string& text, const char* header)
{
    const size_t length = std::strlen(header);
    for (size_t i = 0; i + length <= text.size(); ++i) {
        if ((i == 0 || text[i - 1] == '\n') && strncasecmp(text.c_str() + i, header, length) == 0) {
            size_t from = i + length;
            while (from < text.size() && text[from] == ' ')
                ++from;
            size_t to = text.find_first_of("\r\n", from);
            blank(text, from, to == std::string::npos ? text.size() : to);
        }
    }
}

}  // namespace

// The result tells whether open occurs in the line at all, not whether something was blanked.
bool maskSoapLineValue(std::string& line, const std::string& open, const std::string& close)
{
    size_t at = line.find(open);
    if (at == std::string::npos)
        return false;
    while (at != std::string::npos) {
        size_t from = at + open.size();
        size_t to = line.find(close, from);
        if (to == std::string::npos)
            break;
        blank(line, from, to);
        // Resumes behind the closing mark, so that mark can't be taken for part of the next
        // opening.
        at = line.find(open, to + close.size());
    }
    return true;
}

void maskPasswords(std::string& text)
{
    maskPasswordElements(text);
    maskSoapLineValue(text, "password=\"", "\"");
    // For text in which the quotes are themselves escaped: the value ends at the next backslash
    // and quote.
    maskSoapLineValue(text, "pass=\\\"", "\\\"");
    maskScriptCalls(text);
    maskHeader(text, "authorization:");
    maskHeader(text, "proxy-authorization:");
}

static void endTraceLine(dtpSoapTrace& trace)
{
    std::string& line = traceLine();
    if (trace.fName == "soap:sent" || trace.fName == "soap:recv")
        maskPasswords(line);
    std::string finished;
    // Empties the shared buffer before logging, so a line traced during that call starts empty.
    finished.swap(line);
    dtpLog::getInstance().logMessageUTF8(trace.fLevel, trace.fName, std::string(), finished, true);
}

// Returns the number of characters still waiting in the buffer. Data stops at a zero byte, and
// data for a disabled level is dropped. Empty lines are not logged, so \r\n ends just one line.
size_t appendSoapLogText(dtpSoapTrace& trace, const char* data, size_t length)
{
    std::string& line = traceLine();
    if (!data || length == 0 || !dtpLog::getInstance().isLevelEnabled(trace.fLevel, trace.fName))
        return line.size();
    for (size_t i = 0; i < length && data[i] != '\0'; ++i) {
        char c = data[i];
        if (c == '\n' || c == '\r') {
            if (!line.empty())
                endTraceLine(trace);
        } else {
            line.push_back(c);
        }
    }
    return line.size();
}

void soapLogSink(dtpSoapTrace& trace, const char* name, const char* data, size_t length)
{
    if (!name)
        return;
    if (trace.fName != name) {
        // The waiting line has to end before the name changes. Otherwise it would be logged under
        // the new name, which also decides whether it is masked.
        if (!trace.fName.empty())
            appendSoapLogText(trace, "\n", 1);
        trace.fName = name;
    }
    appendSoapLogText(trace, data, length);
}
