// The plug-in's data interfaces on the host's objects: application data on
// the workspace, document data on documents, page item data and the placed
// position on page items and pages. The stored forms keep their record with
// the object as one wide string; the plain forms are command data.
#pragma once

#include "host/IDs.h"
#include "logic/data/dtpTOVAAppDataHolder.h"
#include "logic/data/dtpTOVADocDataHolder.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/indesign/data/IinTOVALogicAppPersistData.h"
#include "logic/indesign/data/IinTOVALogicDocPersistData.h"
#include "logic/indesign/data/IinTOVALogicPlaceDataHolder.h"
#include "logic/indesign/data/IinTOVAPageItemData.h"
#include "logic/indesign/data/inTOVAStoredRecord.h"
#include "logic/place/dtpPlacedPosition.h"

template <>
struct inTOVARecordText<dtpPlacedPosition> {
    static std::wstring write(const dtpPlacedPosition& record) { return record.toString(); }
    static void read(dtpPlacedPosition& record, const std::wstring& text) {
        record = text.empty() ? dtpPlacedPosition() : dtpPlacedPosition(text);
    }
};

template <>
struct inTOVARecordReadsTextAlone<dtpPlacedPosition> : std::true_type {};

// Its reader sets every field, so the held record is read in place and
// keeps its storage.
template <>
struct inTOVARecordText<dtpTOVAPageItemDataHolder> {
    static std::wstring write(const dtpTOVAPageItemDataHolder& record) { return record.toString(); }
    static void read(dtpTOVAPageItemDataHolder& record, const std::wstring& text) { record.fromString(text); }
};

template <>
struct inTOVARecordReadsTextAlone<dtpTOVAPageItemDataHolder> : std::true_type {};

class inTOVALogicAppPersistData
    : public inTOVAStoredRecord<IinTOVALogicAppPersistData, dtpTOVAAppDataHolder, true> {
public:
    static const host::ImplementationID kImplementationID;
    using inTOVAStoredRecord::inTOVAStoredRecord;
    const dtpTOVAAppDataHolder& getHolder() const override { return record(); }
    void setHolder(const dtpTOVAAppDataHolder& holder) override { store(holder); }
    void ReadWrite(host::IPMStream& stream, host::ImplementationID self) override;
};

class inTOVALogicDocPersistData
    : public inTOVAStoredRecord<IinTOVALogicDocPersistData, dtpTOVADocDataHolder, true> {
public:
    static const host::ImplementationID kImplementationID;
    using inTOVAStoredRecord::inTOVAStoredRecord;
    const dtpTOVADocDataHolder& getHolder() const override { return record(); }
    void setHolder(const dtpTOVADocDataHolder& holder) override { store(holder); }
    void ReadWrite(host::IPMStream& stream, host::ImplementationID self) override;
};

// The page item data, stored on page items or plain as command data.
template <bool Stored>
class inTOVAPageItemDataImpl : public inTOVAStoredRecord<IinTOVAPageItemData, dtpTOVAPageItemDataHolder, Stored> {
public:
    using Base = inTOVAStoredRecord<IinTOVAPageItemData, dtpTOVAPageItemDataHolder, Stored>;
    using Base::Base;
    bool getFlag() const override { return this->record().fFitHeight; }
    bool setFlag(bool flag) override {
        bool previous = this->record().fFitHeight;
        dtpTOVAPageItemDataHolder changed = this->record();
        changed.fFitHeight = flag;
        this->store(changed);
        return previous;
    }
    const dtpTOVAPageItemDataHolder& getHolder() const override { return this->record(); }
    void setHolder(const dtpTOVAPageItemDataHolder& holder) override {
        fGivenUp = false;
        this->store(holder);
    }
    void takeHolder(dtpTOVAPageItemDataHolder&& holder) override {
        this->store(std::move(holder));
        fGivenUp = !Stored;
    }
    dtpTOVAPageItemDataHolder* releaseHolder() override {
        if constexpr (Stored) {
            return nullptr;
        } else {
            if (!fGivenUp)
                return nullptr;
            fGivenUp = false;
            return &this->plainRecord();
        }
    }

private:
    bool fGivenUp = false;
};

class inTOVAPageItemData : public inTOVAPageItemDataImpl<false> {
public:
    static const host::ImplementationID kImplementationID;
    using inTOVAPageItemDataImpl::inTOVAPageItemDataImpl;
};

class inTOVAPageItemDataPersist : public inTOVAPageItemDataImpl<true> {
public:
    static const host::ImplementationID kImplementationID;
    using inTOVAPageItemDataImpl::inTOVAPageItemDataImpl;
    void ReadWrite(host::IPMStream& stream, host::ImplementationID self) override;
};

// One of each is made for every set-data command and every page item: past
// 1,032 bytes the C library's allocator takes its slow path for them.
static_assert(sizeof(inTOVAPageItemData) <= 1032 && sizeof(inTOVAPageItemDataPersist) <= 1032,
              "page item data objects outgrew the allocator's cached sizes");

class inTOVALogicPlaceDataHolderPersist
    : public inTOVAStoredRecord<IinTOVALogicPlaceDataHolder, dtpPlacedPosition, true> {
public:
    static const host::ImplementationID kImplementationID;
    using inTOVAStoredRecord::inTOVAStoredRecord;
    const dtpPlacedPosition& getPlaceData() const override { return record(); }
    void setPlaceData(const dtpPlacedPosition& position) override { store(position); }
    void ReadWrite(host::IPMStream& stream, host::ImplementationID self) override;
};
