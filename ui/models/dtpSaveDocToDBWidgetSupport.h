// How a document is saved to the server: which save kinds the dialog lists
// and which it preselects from what the document carries, where in the
// structure tree the document belongs, whether its layer versions belong to
// the chosen publication, and the widgets' enable states. The dialogs bind
// the abstract operations to the front document and their widgets; the
// choice made is kept in static state that the save reads.
#pragma once

#include "logic/core/dtpTOVAObjectRef.h"
#include "ui/models/dtpIntPath.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class dtpObjectDetail;
class dtpPagePlanState;
class dtpPageItemIDData;
class dtpTOVADocDataHolder;
class dtpTOVAPageItemDataHolder;

class dtpSaveDocToDBWidgetSupport {
public:
    enum Kind : int32_t {
        kNone = 0,
        kProductTemplate = 1,
        kPageData = 2,
        kDocAndPageData = 3,
        kPageTemplate = 4,
        kPublicationTemplate = 6,
        kPriceTemplate = 7
    };

    using PageItemData = std::map<dtpPageItemIDData, dtpTOVAPageItemDataHolder>;
    using PageToPlanMap = std::map<int32_t, std::wstring>;  // page to its planned page ID
    using LayerVersionUsage = std::map<std::wstring, std::map<std::wstring, std::wstring>>;

    virtual dtpTOVADocDataHolder getTOVADocDataHolder() = 0;
    virtual PageItemData getPageItemDataHolders() = 0;
    virtual PageToPlanMap getPageToPlanMap() = 0;
    virtual void clearChoices() = 0;
    // The new entry's list index; kinds without a text are not added and
    // answer the current count.
    virtual int32_t addChoiceText(int32_t kind) = 0;
    virtual void selectChoiceIndex(int32_t index) = 0;
    virtual void showPath(const std::vector<dtpObjectDetail>& path) = 0;
    virtual bool isChoiceAvailable(int32_t kind);
    virtual bool hasDocument() = 0;
    virtual int32_t getSelectedChoice() = 0;
    virtual LayerVersionUsage getLayerVersionUsage() = 0;
    virtual void getTemplateSizes(dtpTOVADocDataHolder& data) = 0;
    virtual void refreshPagePlanState() = 0;
    virtual dtpIntPath getSelectedPath() = 0;

    void select();
    void addChoice(int32_t kind);
    int32_t getChoiceType(int32_t index) const;
    void revealDocumentInStructureTree();
    dtpTOVAObjectRef getVersionPublication(const std::wstring& versionID);
    bool versionsMatch(const dtpIntPath& path);
    void getWidgetStates(bool& first, bool& second, bool& third);

    static void reset();
    static void rememberChoice(int32_t kind, const dtpTOVAObjectRef& object, int32_t value);

    // What the save reads.
    static int32_t getRememberedKind();
    static const dtpTOVAObjectRef& getRememberedObject();
    static int32_t getRememberedValue();
    static bool isChoiceMade();
    static dtpTOVADocDataHolder& documentDataCopy();
    static std::vector<dtpPagePlanState>& pagePlanStates();

protected:
    ~dtpSaveDocToDBWidgetSupport();

private:
    void selectKind(int32_t kind);
    bool showFirstPath(const dtpTOVADocDataHolder& data, const dtpTOVAObjectRef& object, bool withoutLast);

    std::map<int32_t, int32_t> fChoices;  // list index to kind
};
