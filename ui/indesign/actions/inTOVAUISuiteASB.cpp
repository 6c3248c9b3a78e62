// The selection suite on the selection manager: it decides nothing, it asks
// the concrete suites of what is selected (last to first) and combines
// their answers: any, all, each, or in one command sequence until the
// first error.
#include "host/Commands.h"
#include "host/FactoryList.h"
#include "host/Session.h"
#include "host/ui/Selection.h"
#include "ui/indesign/actions/IinTOVAUISuite.h"
#include "ui/indesign/plugin/inTOVAUIImplIDs.h"

#include <functional>
#include <vector>

namespace {

using SuiteCall = std::function<bool(IinTOVAUISuite&)>;

// Each method wraps the same method of a concrete suite in a lambda and hands it to any, all or
// each, which share visitUntil. Applying data is the exception: it needs the error codes and a
// command sequence and so runs its own loop. Nothing is kept between calls; the concrete suites
// are fetched anew each time.
class inTOVAUISuiteASB final : public host::CPMUnknown<IinTOVAUISuite> {
public:
    using CPMUnknown::CPMUnknown;

    bool canApplyinTOVATemplateTextFrameData() override
    {
        return any([](IinTOVAUISuite& s) { return s.canApplyinTOVATemplateTextFrameData(); });
    }
    bool canApplyinTOVATemplateAssetFrameData() override
    {
        return any([](IinTOVAUISuite& s) { return s.canApplyinTOVATemplateAssetFrameData(); });
    }
    bool canApplyinTOVATemplateGroupFrameData() override
    {
        return any([](IinTOVAUISuite& s) { return s.canApplyinTOVATemplateGroupFrameData(); });
    }
    bool canApplyinTOVATemplateActiveItemData() override
    {
        return any([](IinTOVAUISuite& s) { return s.canApplyinTOVATemplateActiveItemData(); });
    }
    void getinTOVAPageItemData(dtpTOVAPageItemDataHolder& data) override
    {
        // All suites write to the same holder, last to first. If several of them fill it, the
        // suite at the front of the list writes last and its data stays.
        each([&](IinTOVAUISuite& s) { s.getinTOVAPageItemData(data); });
    }
    host::ErrorCode applyinTOVAPageItemData(const dtpTOVAPageItemDataHolder& data) override
    {
        std::vector<IPMUnknown*> suites = concreteSuites();
        host::ErrorCode result = host::kSuccess;
        // Without a concrete suite no sequence is opened and the answer is success.
        if (!suites.empty()) {
            host::ICommandSequence* sequence = host::CmdUtils::BeginCommandSequence();
            // The condition on result ends the loop at the first error, so the remaining suites
            // are not asked to store anything.
            for (auto it = suites.rbegin(); it != suites.rend() && result == host::kSuccess; ++it) {
                const host::ErrorCode code = static_cast<IinTOVAUISuite*>(*it)->applyinTOVAPageItemData(data);
                // A suite's own error code takes precedence. If it reports success, the host's
                // global error code is still consulted, since a command may have set it without
                // the suite returning it.
                result = code != host::kSuccess ? code : host::ErrorUtils::PMGetGlobalErrorCode();
            }
            // Reached after an error too, because the loop ends by its condition and not by a
            // return; the sequence begun above must be closed in either case.
            host::CmdUtils::EndCommandSequence(sequence);
        }
        host::IIntegratorTarget::ReleaseAll(suites);
        return result;
    }
    bool isTextSelectionInFrame() override
    {
        return any([](IinTOVAUISuite& s) { return s.isTextSelectionInFrame(); });
    }
    void getTextSelection(bool tableWanted, host::UIDRef& item, int64_t& start, int64_t& end) override
    {
        // The suites share the three output arguments, so a suite without a text selection has to
        // leave them untouched, as the layout suite does.
        each([&](IinTOVAUISuite& s) { s.getTextSelection(tableWanted, item, start, end); });
    }
    bool canTagSelectedText() override
    {
        return any([](IinTOVAUISuite& s) { return s.canTagSelectedText(); });
    }
    void getTemplateTextSelection(host::UIDRef& item, int64_t& start, int64_t& end) override
    {
        each([&](IinTOVAUISuite& s) { s.getTemplateTextSelection(item, start, end); });
    }
    bool hasSelectedStory() override
    {
        return any([](IinTOVAUISuite& s) { return s.hasSelectedStory(); });
    }
    void setSelectedText(int64_t start, int64_t end) override
    {
        each([&](IinTOVAUISuite& s) { s.setSelectedText(start, end); });
    }
    bool isObjectSelected() override
    {
        return any([](IinTOVAUISuite& s) { return s.isObjectSelected(); });
    }
    void getSelectedItem(bool tableWanted, host::UIDRef& item, int64_t& start, int64_t& end) override
    {
        each([&](IinTOVAUISuite& s) { s.getSelectedItem(tableWanted, item, start, end); });
    }
    bool canEditSelection() override
    {
        // One suite that refuses is enough for a no: with two kinds of selection, both must be
        // editable.
        return all([](IinTOVAUISuite& s) { return s.canEditSelection(); });
    }
    bool isOrvikTable() const override
    {
        return any([](IinTOVAUISuite& s) { return s.isOrvikTable(); });
    }
    bool canSetFrameIDTo(const std::wstring& frameID) override
    {
        return all([&](IinTOVAUISuite& s) { return s.canSetFrameIDTo(frameID); });
    }
    bool isMarkedPlaceOf(const dtpTOVAObjectRef& object) override
    {
        return all([&](IinTOVAUISuite& s) { return s.isMarkedPlaceOf(object); });
    }
    bool hasTemplateTarget() override
    {
        return all([](IinTOVAUISuite& s) { return s.hasTemplateTarget(); });
    }
    void markAsPlaceOf(const dtpTOVAObjectRef& object) override
    {
        each([&](IinTOVAUISuite& s) { s.markAsPlaceOf(object); });
    }
    bool isDeleteNoContentEnabled() override
    {
        return all([](IinTOVAUISuite& s) { return s.isDeleteNoContentEnabled(); });
    }
    bool isRectangularBox() override
    {
        return all([](IinTOVAUISuite& s) { return s.isRectangularBox(); });
    }
    bool isInsideGroup() override
    {
        return all([](IinTOVAUISuite& s) { return s.isInsideGroup(); });
    }

private:
    // The concrete suites of the current selection, each with a reference taken.
    std::vector<IPMUnknown*> concreteSuites() const
    {
        // Queried on this object itself, as the target interface sits beside the suite on the same
        // selection. Whoever calls this must hand the list to ReleaseAll.
        host::InterfacePtr<host::IIntegratorTarget> target(this);
        return target ? target->GetTarget(IinTOVAUISuite::kDefaultIID) : std::vector<IPMUnknown*>();
    }

    // Visits the suites last to first until `call` answers `stopOn`;
    // answers whether it did.
    bool visitUntil(const SuiteCall& call, bool stopOn) const
    {
        std::vector<IPMUnknown*> suites = concreteSuites();
        bool stopped = false;
        // The cast relies on concreteSuites asking for the suite's own interface ID. The loop ends
        // right after the deciding answer, so later suites are not called.
        for (auto it = suites.rbegin(); it != suites.rend() && !stopped; ++it)
            stopped = call(*static_cast<IinTOVAUISuite*>(*it)) == stopOn;
        // The loop is left by its flag rather than a return, so the references are given back
        // after an early stop as well.
        host::IIntegratorTarget::ReleaseAll(suites);
        return stopped;
    }
    // False when there are no suites, since nothing answers true.
    bool any(const SuiteCall& call) const { return visitUntil(call, true); }
    // Looks for a suite that answers false and negates the finding. With no suites none is found,
    // and the answer is true.
    bool all(const SuiteCall& call) const { return !visitUntil(call, false); }
    void each(const std::function<void(IinTOVAUISuite&)>& call) const
    {
        // The comma runs the call and then yields false. As the visit would stop on true, it goes
        // through all the suites.
        visitUntil([&call](IinTOVAUISuite& s) { return call(s), false; }, true);
    }
};

// The ID given here and the one in the registration below must agree, as the host finds the
// implementation by it.
CREATE_PMINTERFACE(inTOVAUISuiteASB, inTOVAUIImpl::kSuiteASB);
const host::AddInRegistration sASB(host::kIntegratorSelectionBoss, IinTOVAUISuite::kDefaultIID,
                                   host::ImplementationID(inTOVAUIImpl::kSuiteASB));

}  // namespace
