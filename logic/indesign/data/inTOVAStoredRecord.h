// What every data interface of the plug-in does with its one record: store a
// new one only when it differs (telling the host first when the record is
// stored with its object), and stream it as its keyword text.
#pragma once

#include "host/Object.h"

#include <string>
#include <utility>

namespace host {
class IPMStream;
}

// The record's text form; the placed position reads its text through its
// constructor, the other records through fromString.
template <class Record>
struct inTOVARecordText {
    static std::wstring write(const Record& record) { return record.toString(); }
    static void read(Record& record, const std::wstring& text) {
        Record fresh;
        fresh.fromString(text);
        record = std::move(fresh);
    }
};

void inTOVAStreamText(host::IPMStream& stream, std::wstring& text);
// Reads a text; false, and the text as it was, when the stream fails.
bool inTOVAReadStreamText(host::IPMStream& stream, std::wstring& text);

template <class Interface, class Record, bool Stored>
class inTOVAStoredRecord : public host::CPMUnknown<Interface> {
public:
    explicit inTOVAStoredRecord(host::Boss* boss) : host::CPMUnknown<Interface>(boss) {}

protected:
    const Record& record() const { return fRecord; }
    void store(const Record& record) {
        if (record == fRecord)
            return;
        if (Stored) {
            // The host keeps the record's state before the change: that text
            // is written, but the record it would be read back into is
            // replaced at once.
            struct Replacing {
                bool& flag;
                explicit Replacing(bool& f) : flag(f) { flag = true; }
                ~Replacing() { flag = false; }
            } replacing(fReplacing);
            this->PreDirty();
        }
        fRecord = record;
        fTextState = TextState::kNone;
    }
    // In both directions the held record is then the one its text yields; a
    // stored text that this build writes differently marks the object
    // changed, so that the next save writes this build's form.
    // The host streams an unchanged record again and again (undo snapshots,
    // copies, saves): once its text is known to be the one it writes and
    // reads back to, that text goes out as it is.
    void streamRecord(host::IPMStream& stream, bool reading) {
        const bool settled = fTextState == TextState::kSettled;
        std::wstring text;
        if (reading) {
            // The held record's text is wanted only when the read fails and
            // the record is taken from it again.
            if (!inTOVAReadStreamText(stream, text))
                text = settled ? fText : inTOVARecordText<Record>::write(fRecord);
        } else {
            text = settled ? fText : inTOVARecordText<Record>::write(fRecord);
            if (settled) {
                inTOVAStreamText(stream, text);
                if (text == fText)
                    return;
            } else if (fTextState == TextState::kReadFrom && text == fText) {
                // The record was read from this very text: reading it again
                // yields the record it holds.
                inTOVAStreamText(stream, text);
                if (text == fText) {
                    fTextState = TextState::kSettled;
                    return;
                }
            } else {
                inTOVAStreamText(stream, text);
            }
            if (fReplacing)
                return;
        }
        inTOVARecordText<Record>::read(fRecord, text);
        fText = text;
        fTextState = TextState::kReadFrom;
        if (reading && Stored) {
            if (inTOVARecordText<Record>::write(fRecord) != text)
                this->PreDirty();
            else
                fTextState = TextState::kSettled;
        }
    }

    Record fRecord;

private:
    // kReadFrom: fRecord is what fText reads as; kSettled: besides, fText is
    // what fRecord writes.
    enum class TextState { kNone, kReadFrom, kSettled };
    std::wstring fText;
    TextState fTextState = TextState::kNone;
    bool fReplacing = false;  // while the host keeps the state before a store
};
