// Reading stories back as tagged text: the byte sink of an export, the
// command that sets the workspace's export settings to the form the readers
// rely on (short tag names, 7-bit with character codes), and a scope that
// sets them and puts them back.
#pragma once

#include "host/Commands.h"
#include "host/text/XferBytes.h"

#include <string>

// Appends each byte written as one character (taken unsigned).
class FormattedTextXfer : public host::IXferBytes {
public:
    explicit FormattedTextXfer(std::wstring* out) : fOut(out) {}
    std::uint32_t Read(void*, std::uint32_t) override { return 0; }
    std::uint32_t Write(void* buffer, std::uint32_t count) override;
    std::uint32_t Seek(std::int32_t, SeekFrom) override { return 0; }
    void Flush() override {}
    StreamState GetStreamState() override { return kStreamStateGood; }
    void SetEndOfStream() override {}

private:
    std::wstring* fOut;
};

class inTOVASetTTExportPrefsCmd : public host::Command {
public:
    static const host::ImplementationID kImplementationID;
    static constexpr host::ClassID kClassID{0xa7a03};

    explicit inTOVASetTTExportPrefsCmd(host::Boss* boss);
    void SetUpTarget() override;
    void Do() override;
    void DoNotify() override {}
    bool LowMemIsOK() const override { return false; }
    // Sets the two settings, keeping what they were.
    bool doImpl(std::int32_t first, std::int32_t second);

    std::int32_t savedFirstSetting = 0;
    std::int32_t savedSecondSetting = 0;
    bool restoreFlag = false;
};

// Sets the export settings for one tagged read or import; restore() puts
// them back unless the log's "leaveTaggedTextSet" is configured.
class inTOVATaggedTextExportPrefs {
public:
    // False, with "prefsCmd" reported when it cannot be made, when the
    // settings could not be set.
    bool set();
    // False, with "prefsCmd2" reported, when the restoring command cannot be
    // made; true when restored or left set on purpose.
    bool restore();

private:
    host::InterfacePtr<host::ICommand> fFirst;
};
