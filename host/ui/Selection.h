// Selection. A selection manager (an object of kIntegratorSelectionBoss)
// holds up to three concrete selections: page items (kLayoutSelectionBoss),
// a text range or caret in a story (kTextSelectionBoss) and a table
// (kTableSelectionBoss, present while the text lies in a table cell or a
// table is selected). Plug-ins add their abstract suite to the manager's
// class and their concrete suites to the concrete classes; the integrator
// target lists an interface's concrete suites in that fixed order. Each
// change tells the manager's observers once; the host suites select page
// items (0x180) and text (0x1D30F), and tools are switched by tool class.
#pragma once

#include "host/Object.h"
#include "host/Subject.h"

#include <cstdint>
#include <vector>

namespace host {

class IActiveContext;

inline constexpr ClassID kIntegratorSelectionBoss{0x13201};
inline constexpr ClassID kLayoutSelectionBoss{0x13202};
inline constexpr ClassID kTextSelectionBoss{0x13203};
inline constexpr ClassID kTableSelectionBoss{0x13204};

// Told by the manager's subject after every change of the selection.
inline constexpr ClassID kSelectionChangedMessage{0x13110};
inline constexpr PMIID kSelectionProtocol{0x13111};

inline constexpr PMIID kSelectionManagerIID{0x182};
class ISelectionManager : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kSelectionManagerIID;
    virtual void DeselectAll() = 0;
    // The concrete selections in fixed order (layout, text, table), each a
    // reference taken; empty when nothing is selected.
    virtual std::vector<IPMUnknown*> QueryConcreteSelections() const = 0;
    virtual bool SelectionExists() const = 0;
    virtual UIDList GetLayoutSelection() const = 0;
    virtual UIDRef GetTextStory() const = 0;
    virtual std::int32_t GetTextStart() const = 0;
    virtual std::int32_t GetTextEnd() const = 0;
    virtual UIDRef GetTableModel() const = 0;
    // The selection's changes are told on kSelectionProtocol; no reference taken.
    virtual ISubject* GetSubject() const = 0;
    // Used by the host suites.
    virtual void SetLayoutSelection(const UIDList& items) = 0;
    virtual void SetTextSelection(const UIDRef& story, std::int32_t start, std::int32_t end) = 0;
    virtual void SetTableSelection(const UIDRef& tableModel) = 0;
};

// The concrete suites of an interface in the current selection.
inline constexpr PMIID kIntegratorTargetIID{0x13112};
class IIntegratorTarget : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kIntegratorTargetIID;
    // Each answer with a reference taken, in fixed order; ReleaseAll after.
    virtual std::vector<IPMUnknown*> GetTarget(PMIID suiteIID) const = 0;
    static void ReleaseAll(std::vector<IPMUnknown*>& suites) {
        for (IPMUnknown* s : suites) s->Release();
        suites.clear();
    }
};

// The targets of the concrete selections.
inline constexpr PMIID kLayoutTargetIID{0x13113};
class ILayoutTarget : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kLayoutTargetIID;
    virtual UIDList GetUIDList() const = 0;
};
inline constexpr PMIID kTableTargetIID{0x13114};
class ITableTarget : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kTableTargetIID;
    // The table the selection lies in; null when none.
    virtual UIDRef GetModel() const = 0;
};
// Whether the text of the selection may be edited (its frames' layers
// unlocked, its items not locked).
inline constexpr PMIID kTextEditingPermissionIID{0x13115};
class ITextEditingPermission : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kTextEditingPermissionIID;
    virtual bool CanEdit() const = 0;
};

// The hooks the host calls on the concrete selections as the selection
// changes; SelectionExt<T> forwards them to a concrete suite T.
inline constexpr PMIID kSelectionExtensionIID{0x13116};
class ISelectionExtension : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kSelectionExtensionIID;
    virtual void Startup() = 0;
    virtual void Shutdown() = 0;
    virtual void SelectionChanged(ClassID message) = 0;
    virtual void SelectionAttributeChanged(ClassID message) = 0;
    virtual std::int32_t HandleIntegratorSuiteMessage(void* message) = 0;
    virtual void* CreateObserverBroadcastData() = 0;
};
template <class T>
class SelectionExt : public CPMUnknown<ISelectionExtension> {
public:
    explicit SelectionExt(Boss* boss) : CPMUnknown(boss), fSuite(boss) {}
    void Startup() override { fSuite.Startup(); }
    void Shutdown() override { fSuite.Shutdown(); }
    void SelectionChanged(ClassID message) override { fSuite.SelectionChanged(message); }
    void SelectionAttributeChanged(ClassID message) override { fSuite.SelectionAttributeChanged(message); }
    std::int32_t HandleIntegratorSuiteMessage(void* message) override { return fSuite.HandleIntegratorSuiteMessage(message); }
    void* CreateObserverBroadcastData() override { return fSuite.CreateObserverBroadcastData(); }
    T& Suite() { return fSuite; }

private:
    T fSuite;
};

// Host suites on the selection manager.
enum class SelectionAction : std::int32_t { kReplace = 0, kAddTo = 1 };
enum class ScrollChoice : std::int32_t { kDontScroll = 0, kScrollIntoView = 1 };
inline constexpr PMIID kLayoutSelectionSuiteIID{0x180};
class ILayoutSelectionSuite : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kLayoutSelectionSuiteIID;
    virtual void SelectPageItems(const UIDList& items, SelectionAction action, ScrollChoice scroll) = 0;
    virtual void DeselectAllPageItems() = 0;
};
inline constexpr PMIID kTextSelectionSuiteIID{0x1D30F};
class ITextSelectionSuite : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kTextSelectionSuiteIID;
    // Selects [start, end) of the story (a caret when equal), clamped to the
    // story; activates the type tool.
    virtual bool SetTextSelection(const UIDRef& story, std::int32_t start, std::int32_t end, ScrollChoice scroll) = 0;
};
// Selection utilities (utils object, 0x16103).
inline constexpr PMIID kSelectionUtilsIID{0x16103};
class ISelectionUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kSelectionUtilsIID;
    // The active context's selection manager; no reference taken.
    virtual ISelectionManager* GetActiveSelection() const = 0;
    // The suite of the active selection, with a reference taken.
    virtual IPMUnknown* QuerySuite(PMIID suiteIID) const = 0;
};

// Tools: one active tool per tool type.
inline constexpr std::uint32_t kLayoutToolType = 0x1D010;
inline constexpr ClassID kTextToolBoss{0x1D303};        // the type tool
inline constexpr ClassID kPointerToolBoss{0x1D016};     // the layout selection tool
inline constexpr ClassID kDirectSelectToolBoss{0x1D017};
inline constexpr std::int32_t kLayoutManipulationTool = 8;
inline constexpr PMIID kToolIID{0x13117};
class ITool : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kToolIID;
    virtual std::uint32_t GetToolType() const = 0;
    // kLayoutManipulationTool for the selection tools.
    virtual bool IsTool(std::int32_t test) const = 0;
};
inline constexpr PMIID kToolBoxUtilsIID{0x19B};
class IToolBoxUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kToolBoxUtilsIID;
    // References taken; null when none.
    virtual ITool* QueryActiveTool(std::uint32_t toolType) const = 0;
    virtual ITool* QueryTool(ClassID toolClass) const = 0;
    virtual void SetActiveTool(ITool* tool, std::uint32_t toolType) = 0;
};

// An observer of the active selection: attaches to the active context's
// selection when its widget shows, and hears one HandleSelectionUpdate per
// change (also when the front document changes).
class ActiveSelectionObserver : public CPMUnknown<IObserver> {
public:
    explicit ActiveSelectionObserver(Boss* boss, PMIID observerIID = IObserver::kDefaultIID);
    ~ActiveSelectionObserver() override;
    void AutoAttach() override;
    void AutoDetach() override;
    void Update(ClassID theChange, ISubject* subject, PMIID protocol, void* changedBy) override;
    virtual void HandleSelectionUpdate(ClassID change, ISubject* subject, PMIID protocol, void* changedBy) = 0;
    virtual void HandleSelectionAttributeChanged(ClassID, ISubject*, PMIID, void*) {}
    virtual void HandleActiveContextChanged(ClassID, ISubject*, PMIID, void*) {}
    virtual void HandleSelectionChanged(ClassID, ISubject*, PMIID, void*) {}

protected:
    ISelectionManager* fCurrentSelection = nullptr;  // a reference kept while attached

private:
    void attachSelection();
    void detachSelection();
    PMIID fObserverIID;
    bool fAttached = false;
};

}  // namespace host
