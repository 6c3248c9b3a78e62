// What every data interface of the plug-in does with its one record: store a
// new one only when it differs (telling the host first when the record is
// stored with its object), and stream it as its keyword text.
#pragma once

#include "host/Object.h"
#include "host/Strings.h"

#include <memory>
#include <string>
#include <type_traits>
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

// The record's text into `out`, reusing its storage where the record can.
template <class Record>
void inTOVAWriteRecordText(const Record& record, std::wstring& out) {
    if constexpr (requires { record.writeTo(out); })
        record.writeTo(out);
    else
        out = inTOVARecordText<Record>::write(record);
}

// Whether a record read from a text depends on that text alone (no setting,
// clock or folder), so that two reads of one text give the same record.
template <class Record>
struct inTOVARecordReadsTextAlone : std::false_type {};

// The text a stored record was last read from or written as, with its
// stream units once they are known to read back as that text. Held apart
// from the record's object so that command data, which is never streamed,
// carries none of it and every object stays small.
struct inTOVARecordTextForm {
    // kReadFrom: the record is what the text reads as; kSettled: besides, the
    // text is what the record writes.
    enum class State : unsigned char { kNone, kReadFrom, kSettled };
    enum class Units : unsigned char { kUnknown, kKept, kChanging };

    void setText(const std::wstring& next, State nextState) {
        text = next;
        state = nextState;
        readPending = false;
        unitsState = Units::kUnknown;
    }

    std::wstring text;
    host::WideString units;  // valid when unitsState is kKept
    State state = State::kNone;
    Units unitsState = Units::kUnknown;
    bool replacing = false;  // while the host keeps the state before a store
    // kReadFrom only: the record is yet to be read from the text.
    bool readPending = false;
};

void inTOVAStreamText(host::IPMStream& stream, std::wstring& text);
// Reads a text; false, and the text as it was, when the stream fails.
bool inTOVAReadStreamText(host::IPMStream& stream, std::wstring& text);
// Writes a settled text as inTOVAStreamText would, from units worked out
// once; false, having written nothing, when streaming would change the text
// (a value that is no scalar value): the caller then streams it itself.
bool inTOVAWriteSettledText(host::IPMStream& stream, inTOVARecordTextForm& form);

template <class Interface, class Record, bool Stored>
class inTOVAStoredRecord : public host::CPMUnknown<Interface> {
public:
    explicit inTOVAStoredRecord(host::Boss* boss) : host::CPMUnknown<Interface>(boss) {}
    ~inTOVAStoredRecord() {
        if (lastWriter() == this)
            lastWriter() = nullptr;
    }

protected:
    using State = inTOVARecordTextForm::State;

    const Record& record() const {
        readIfPending();
        return fRecord;
    }
    // A plain record (command data) as it is, to be handed on.
    Record& plainRecord() {
        static_assert(!Stored, "a stored record changes only through store");
        return fRecord;
    }
    void store(const Record& record) { storeFrom(record); }
    // Takes the record's storage when it is stored.
    void store(Record&& record) { storeFrom(std::move(record)); }
    template <class Given>
    void storeFrom(Given&& record) {
        readIfPending();
        if (record == fRecord)
            return;
        if constexpr (Stored) {
            if (!fForm)
                fForm = std::make_unique<inTOVARecordTextForm>();
            {
                // The host keeps the record's state before the change: that
                // text is written, but the record it would be read back into
                // is replaced at once.
                struct Replacing {
                    bool& flag;
                    explicit Replacing(bool& f) : flag(f) { flag = true; }
                    ~Replacing() { flag = false; }
                } replacing(fForm->replacing);
                this->PreDirty();
            }
            fRecord = std::forward<Given>(record);
            fForm->state = State::kNone;
        } else {
            fRecord = std::forward<Given>(record);
        }
    }
    // In both directions the held record is then the one its text yields; a
    // stored text that this build writes differently marks the object
    // changed, so that the next save writes this build's form.
    // The host streams an unchanged record again and again (undo snapshots,
    // copies, saves): once its text is known to be the one it writes and
    // reads back to, that text goes out as it is.
    void streamRecord(host::IPMStream& stream, bool reading) {
        static_assert(Stored, "only stored records stream");
        if (!fForm)
            fForm = std::make_unique<inTOVARecordTextForm>();
        readIfPending();
        inTOVARecordTextForm& form = *fForm;
        const bool settled = form.state == State::kSettled;
        if (reading) {
            // The held record's text is wanted only when the read fails and
            // the record is taken from it again.
            std::wstring text;
            if (!inTOVAReadStreamText(stream, text))
                text = settled ? form.text : inTOVARecordText<Record>::write(fRecord);
            // A copy reads the text its source has just written: a source
            // still settled on that text holds the record it reads as.
            if constexpr (inTOVARecordReadsTextAlone<Record>::value) {
                const inTOVAStoredRecord* source = lastWriter();
                if (source && source != this && source->fForm->state == State::kSettled &&
                    source->fForm->text == text) {
                    fRecord = source->fRecord;
                    form.setText(text, State::kSettled);
                    return;
                }
            }
            readBack(form, text);
            bool same;
            {
                std::wstring& written = scratch();
                inTOVAWriteRecordText(fRecord, written);
                same = written == form.text;
            }
            // The host may stream this object again from here.
            if (!same)
                this->PreDirty();
            else
                form.state = State::kSettled;
            return;
        }
        if (settled && inTOVAWriteSettledText(stream, form)) {
            if constexpr (inTOVARecordReadsTextAlone<Record>::value)
                lastWriter() = this;
            return;
        }
        // Texts that are written and then found unchanged are built in one
        // buffer kept across calls.
        std::wstring& text = scratch();
        if (settled)
            text = form.text;
        else
            inTOVAWriteRecordText(fRecord, text);
        if (settled) {
            inTOVAStreamText(stream, text);
            if (text == form.text)
                return;
        } else if (form.state == State::kReadFrom && text == form.text) {
            // The record was read from this very text: reading it again
            // yields the record it holds.
            inTOVAStreamText(stream, text);
            if (text == form.text) {
                form.state = State::kSettled;
                return;
            }
        } else {
            inTOVAStreamText(stream, text);
        }
        if (form.replacing)
            return;
        if constexpr (inTOVARecordReadsTextAlone<Record>::value) {
            // A document is often saved and closed with nothing asking for
            // the record again: it is read from its text when next wanted.
            form.setText(text, State::kReadFrom);
            form.readPending = true;
            return;
        }
        readBack(form, text);
    }

private:
    void readIfPending() const {
        if constexpr (Stored && inTOVARecordReadsTextAlone<Record>::value) {
            if (fForm && fForm->readPending) {
                inTOVARecordText<Record>::read(fRecord, fForm->text);
                fForm->readPending = false;
            }
        }
    }
    // The record becomes the one the text reads as.
    void readBack(inTOVARecordTextForm& form, const std::wstring& text) {
        inTOVARecordText<Record>::read(fRecord, text);
        form.setText(text, State::kReadFrom);
    }
    // The last object of this kind to write its settled text; cleared when
    // it goes, and checked against the text and its state before use.
    static const inTOVAStoredRecord*& lastWriter() {
        static thread_local const inTOVAStoredRecord* writer = nullptr;
        return writer;
    }
    static std::wstring& scratch() {
        static thread_local std::wstring buffer;
        return buffer;
    }

    mutable Record fRecord;  // read late only while its text is pending
    // Stored records only, made when first stored or streamed.
    std::unique_ptr<inTOVARecordTextForm> fForm;
};
