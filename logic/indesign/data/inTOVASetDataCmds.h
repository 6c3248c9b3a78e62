// The commands that change the plug-in's stored data, so that each change
// is undoable and its observers hear of it. Callers create them by class,
// put the new record into the command's own data interface, give the
// objects as the item list and process them.
#pragma once

#include "host/Commands.h"

namespace inTOVASetDataCmds {
// Command classes.
inline constexpr host::ClassID kSetAppDataCmdBoss{0xa7a09};
inline constexpr host::ClassID kSetDocDataCmdBoss{0xa7a08};
inline constexpr host::ClassID kSetPageItemDataCmdBoss{0xa7a01};
inline constexpr host::ClassID kSetPlaceDataHolderCmdBoss{0xa7a13};
// Change classes of the notifications.
inline constexpr host::ClassID kAppDataChange{0x102};
inline constexpr host::ClassID kDocDataChange{0xa7a08};
inline constexpr host::ClassID kPageItemDataChange{0xa7a01};
inline constexpr host::ClassID kPlaceDataHolderChange{0xa7a13};
}  // namespace inTOVASetDataCmds

class inTOVASetAppDataCmd : public host::Command {
public:
    static const host::ImplementationID kImplementationID;
    explicit inTOVASetAppDataCmd(host::Boss* boss);
    void Do() override;
    void DoNotify() override;
    // Never while memory is low: a half-stored record is worse than none.
    bool LowMemIsOK() const override { return false; }

private:
    bool fProcessFolderChanged = false;
};

class inTOVASetDocDataCmd : public host::Command {
public:
    static const host::ImplementationID kImplementationID;
    explicit inTOVASetDocDataCmd(host::Boss* boss);
    void Do() override;
    void DoNotify() override;
    // Never while memory is low: a half-stored record is worse than none.
    bool LowMemIsOK() const override { return false; }
};

// The page item and placed-position commands: every item must carry the
// data interface before any is changed; the items' document hears of it.
class inTOVASetItemRecordCmd : public host::Command {
public:
    inTOVASetItemRecordCmd(host::Boss* boss, const char* nameKey, host::ClassID change, host::PMIID protocol);
    void Do() override;
    void DoNotify() override;
    bool LowMemIsOK() const override { return false; }

protected:
    // Stores the command's record on every item; false when it failed.
    virtual bool storeRecord() = 0;

private:
    host::ClassID fChange;
    host::PMIID fProtocol;
};

class inTOVASetPageItemDataCmd : public inTOVASetItemRecordCmd {
public:
    static const host::ImplementationID kImplementationID;
    explicit inTOVASetPageItemDataCmd(host::Boss* boss);

protected:
    bool storeRecord() override;
};

class inTOVALogicSetPlaceDataHolderCmd : public inTOVASetItemRecordCmd {
public:
    static const host::ImplementationID kImplementationID;
    explicit inTOVALogicSetPlaceDataHolderCmd(host::Boss* boss);

protected:
    bool storeRecord() override;
};
