// Which server version each layer of a document is mounted from, and the
// table of layers that the layer mapping action and the layer version dialog
// work on: current and target version object per layer, with the flags that
// say whether the layer is locked and whether it is to be updated.
#pragma once

#include "logic/core/dtpDB_ID.h"
#include "logic/core/dtpTOVAObjectRef.h"
#include "logic/data/dtpObjectDetail.h"

#include <map>
#include <string>
#include <vector>

class dtpVersionDetail;

// Layer name to the version, context and workspace it is (or is to be)
// mounted from. operator[] finds or inserts an empty entry.
class dtpLayerVersionMap {
public:
    struct Entry {
        std::wstring fVersionID;
        dtpContextID fContextID;
        dtpWorkspaceID fWorkspaceID;
        bool fContextOverride = false;       // the layer's context differs from its version's
        bool fClearContextOverride = false;  // when applied, the override is removed
    };
    using Map = std::map<std::wstring, Entry>;

    Entry& operator[](const std::wstring& layerName) { return fEntries[layerName]; }
    bool empty() const { return fEntries.empty(); }
    std::size_t size() const { return fEntries.size(); }
    Map::const_iterator begin() const { return fEntries.begin(); }
    Map::const_iterator end() const { return fEntries.end(); }
    Map::const_iterator find(const std::wstring& layerName) const { return fEntries.find(layerName); }

    Map fEntries;
};

// Where the table is filled from: a document and the server (the layer
// mapping action) or the layer version dialog.
class dtpLayerVersionInit {
public:
    using Path = std::vector<dtpObjectDetail>;  // root first, the object last

    virtual bool canUpdateLayer(const std::wstring& layerName) = 0;
    virtual dtpLayerVersionMap getLayerMap() = 0;
    virtual std::vector<Path> getPathsToObject(const dtpContextID& context, const dtpTOVAObjectRef& object) = 0;
    virtual dtpVersionDetail getVersionDetail(const std::wstring& versionID) = 0;

protected:
    // Never destroyed through this base.
    ~dtpLayerVersionInit() = default;
};

class dtpLayerVersionTable {
public:
    struct Row {
        std::wstring fLayerName;
        dtpObjectDetail fCurrentDetail;  // its object ID is the row's version ID
        dtpContextID fContextID;
        dtpWorkspaceID fWorkspaceID;
        dtpObjectDetail fTargetDetail;
        dtpContextID fTargetContextID;
        dtpWorkspaceID fTargetWorkspaceID;
        bool fLocked = true;
        bool fApply = false;
        bool fContextOverride = false;
        bool fClearContextOverride = false;
    };

    static dtpLayerVersionTable& instance();

    void clear();
    int addRow();
    int getRowCount() const { return static_cast<int>(fRows.size()); }
    const Row& getRow(int row) const { return fRows[static_cast<std::size_t>(row)]; }

    const std::wstring& getLayerName(int row) const { return getRow(row).fLayerName; }
    const std::wstring& getVersionID(int row) const { return getRow(row).fCurrentDetail.fObjectRef.fObjectID; }
    const dtpContextID& getContextID(int row) const { return getRow(row).fContextID; }
    const dtpWorkspaceID& getWorkspaceID(int row) const { return getRow(row).fWorkspaceID; }
    bool isLocked(int row) const { return getRow(row).fLocked; }
    bool isApply(int row) const { return getRow(row).fApply; }
    bool hasContextOverride(int row) const { return getRow(row).fContextOverride; }
    const std::wstring& getPublicationName() const { return fPublicationDetail.fName; }
    const dtpObjectDetail& getPublicationDetail() const { return fPublicationDetail; }
    const dtpObjectDetail& getMarketPublicationDetail() const { return fMarketPublicationDetail; }

    void setLayerName(int row, const std::wstring& name) { rowAt(row).fLayerName = name; }
    void setCurrentDetail(int row, const dtpObjectDetail& detail);
    void setTargetDetail(int row, const dtpObjectDetail& detail);
    void setContextID(int row, const dtpDB_ID& id);
    void setTargetContextID(int row, const dtpDB_ID& id);
    void setWorkspaceID(int row, const dtpDB_ID& id);
    void setTargetWorkspaceID(int row, const dtpDB_ID& id);
    void setCanUpdate(int row, bool canUpdate);
    void setContextOverride(int row, bool value) { rowAt(row).fContextOverride = value; }
    void setPublicationDetail(const dtpObjectDetail& detail) { fPublicationDetail = detail; }
    void setMarketPublicationDetail(const dtpObjectDetail& detail) { fMarketPublicationDetail = detail; }

    // Refills the table from the source; answers the publication that all
    // layers' versions hang below, or an empty detail when they disagree or
    // none is known.
    dtpObjectDetail load(dtpLayerVersionInit& source);

    bool isValidIndex(int row) const { return row >= 0 && row < getRowCount(); }
    bool isClearContextOverride(int row) const { return getRow(row).fClearContextOverride; }
    // Store the value as given, whatever the versions say.
    void setApply(int row, bool value) { rowAt(row).fApply = value; }
    void setClearContextOverride(int row, bool value) { rowAt(row).fClearContextOverride = value; }
    // Recomputes every row's apply flag.
    void setAssignFlag(bool assign);

    // Set by the layer version dialog: when fAssign is on, rows compare
    // their workspace with fAssignedWorkspace instead of their target's.
    dtpWorkspaceID fAssignedWorkspace;
    bool fAssign = false;
    std::vector<dtpObjectDetail> fDetailList;

private:
    Row& rowAt(int row) { return fRows[static_cast<std::size_t>(row)]; }
    void recomputeApply(Row& row) const;

    std::vector<Row> fRows;
    dtpObjectDetail fPublicationDetail;
    dtpObjectDetail fMarketPublicationDetail;
};
