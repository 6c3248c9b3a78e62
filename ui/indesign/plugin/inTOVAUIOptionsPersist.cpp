// The stored options of the tree views and of the asset options widget.
// Their values come from the widget's resource when it is made and from
// saved data afterwards; the constructors leave the flags unset.
#include "host/FactoryList.h"
#include "host/Stream.h"
#include "ui/indesign/panels/IinTOVAAssetOptions.h"
#include "ui/indesign/trees/IinTOVAUIAttribTreeData.h"
#include "ui/indesign/trees/IinTOVAUIStructureTreeOptions.h"
#include "ui/indesign/plugin/inTOVAUIImplIDs.h"

using namespace host;

namespace {

// A flag travels as a 16-bit value: written 1 or 0, read true only for 1.
void xferFlag(IPMStream& stream, bool& flag)
{
    // The same call serves both directions: when writing, the value loaded here from the flag goes
    // out, and when reading it is replaced by what the stream holds.
    int16_t value = flag ? 1 : 0;
    stream.XferInt16(value);
    // The flag changes only after a good read, so a failed one leaves the earlier value standing.
    // A stored 2 reads as false, since only 1 counts as true.
    if (stream.IsReading() && stream.IsGood())
        flag = value == 1;
}

// Stores a changed value, marking the object dirty first.
template <class T, class Owner>
void store(Owner& owner, T& field, const T& value)
{
    // Setting the value a field already holds ends here, so a repeated call does not mark the
    // object as changed.
    if (field == value)
        return;
    owner.PreDirty();
    field = value;
}

// The setters go through store(), a free function outside the class, which is why PreDirty is
// brought into the public part by a using-declaration. ReadWrite fills the flags through xferFlag
// instead, without marking the object dirty.
class inTOVAUIStructureTreeOptionsPersist : public CPMUnknown<IinTOVAUIStructureTreeOptions> {
public:
    using CPMUnknown::CPMUnknown;
    using CPMUnknown::PreDirty;
    void setDragEnabled(bool enabled) override { store(*this, fDragEnabled, enabled); }
    bool isDragEnabled() const override { return fDragEnabled; }
    void setSkipPanelRefresh(bool skip) override { store(*this, fSkipPanelRefresh, skip); }
    bool isSkipPanelRefresh() const override { return fSkipPanelRefresh; }
    void setSpareFlag(bool flag) override { store(*this, fSpareFlag, flag); }
    bool isSpareFlag() const override { return fSpareFlag; }
    void setFiltersApplied(bool applied) override { store(*this, fFiltersApplied, applied); }
    bool isFiltersApplied() const override { return fFiltersApplied; }

    // Older records end after the second flag; the two later ones then read false.
    void ReadWrite(IPMStream& stream, ImplementationID) override
    {
        // The order of these transfers is the stored format and differs from the order of the
        // setters. The second place belongs to fFiltersApplied, so moving a line would make
        // existing records read into the wrong flags.
        xferFlag(stream, fDragEnabled);
        xferFlag(stream, fFiltersApplied);
        if (endsHere(stream)) {
            // The missing flags are set to false explicitly, because the object may hold true from
            // before the read.
            setSkipPanelRefresh(false);
            setSpareFlag(false);
            return;
        }
        xferFlag(stream, fSkipPanelRefresh);
        if (endsHere(stream)) {
            setSpareFlag(false);
            return;
        }
        xferFlag(stream, fSpareFlag);
    }

private:
    static bool endsHere(const IPMStream& stream)
    {
        // With a record of two 16-bit flags the length is 4 and the position after them is 4, so
        // the record ends there. When writing, this is false, so all four flags go out. A negative
        // length also counts as not ended, and reading goes on.
        return stream.IsReading() && (stream.GetLength() >= 0 && stream.GetPosition() >= stream.GetLength());
    }

    bool fDragEnabled = false;
    bool fFiltersApplied = false;
    bool fSkipPanelRefresh = false;
    bool fSpareFlag = false;
};

class inTOVAUIAttribTreeDataPersist : public CPMUnknown<IinTOVAUIAttribTreeData> {
public:
    using CPMUnknown::CPMUnknown;
    using CPMUnknown::PreDirty;
    void setDragEnabled(bool enabled) override { store(*this, fDragEnabled, enabled); }
    bool isDragEnabled() const override { return fDragEnabled; }
    void setCheckBoxesShown(bool shown) override { store(*this, fCheckBoxesShown, shown); }
    bool isCheckBoxesShown() const override { return fCheckBoxesShown; }
    void setTableAttributeGroupShown(bool shown) override { store(*this, fTableGroupsShown, shown); }
    bool isTableAttributeGroupShown() const override { return fTableGroupsShown; }

    void ReadWrite(IPMStream& stream, ImplementationID) override
    {
        // Three flags in a fixed order, with no check for a shorter record. A flag whose read
        // leaves the stream not good keeps the value it had.
        xferFlag(stream, fDragEnabled);
        xferFlag(stream, fCheckBoxesShown);
        xferFlag(stream, fTableGroupsShown);
    }

private:
    bool fDragEnabled = false;
    bool fCheckBoxesShown = false;
    bool fTableGroupsShown = false;
};

class inTOVAAssetOptionsPersist : public CPMUnknown<IinTOVAAssetOptions> {
public:
    using CPMUnknown::CPMUnknown;
    using CPMUnknown::PreDirty;
    void setSizeOption(int32_t option) override { store(*this, fSizeOption, option); }
    int32_t getSizeOption() const override { return fSizeOption; }
    void setSizeValue(PMReal value) override { store(*this, fSizeValue, value); }
    PMReal getSizeValue() const override { return fSizeValue; }

    void ReadWrite(IPMStream& stream, ImplementationID) override
    {
        // Both values move straight between the stream and the fields, so a read does not pass
        // through store(). The 32-bit option comes first and the real second, and reading relies
        // on the same order.
        stream.XferInt32(fSizeOption);
        stream.XferReal(fSizeValue);
    }

private:
    // Option 4 with value 0 is what the getters return until a setter or a read replaces it.
    int32_t fSizeOption = 4;
    PMReal fSizeValue = 0;
};

CREATE_PERSIST_PMINTERFACE(inTOVAUIStructureTreeOptionsPersist, inTOVAUIImpl::kStructureTreeOptionsPersist);
CREATE_PERSIST_PMINTERFACE(inTOVAUIAttribTreeDataPersist, inTOVAUIImpl::kAttribTreeDataPersist);
CREATE_PERSIST_PMINTERFACE(inTOVAAssetOptionsPersist, inTOVAUIImpl::kAssetOptionsPersist);

}  // namespace
