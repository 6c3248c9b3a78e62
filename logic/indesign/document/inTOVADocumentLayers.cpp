// The document helper's layers: listing, showing, creating, renaming,
// duplicating and deleting content layers, and copying template frames onto
// the layers that a layer mapping names.
#include "logic/indesign/document/inTOVADocumentHelper.h"

#include "host/Documents.h"
#include "host/Environment.h"
#include "host/LayoutCmds.h"
#include "host/table/Table.h"
#include "host/text/Text.h"
#include "host/text/Utilities.h"
#include "logic/core/dtpLog.h"
#include "logic/core/dtpXMLElement.h"
#include "logic/indesign/document/inTOVADocumentPrivate.h"
#include "logic/indesign/adapter/inTOVALogicUtils.h"
#include "logic/indesign/pageitems/inTOVAPageFactory.h"
#include "logic/indesign/text/inTOVAPageItemTableHelper.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <utility>
#include <vector>

using inTOVADocument::itemRef;
using inTOVADocument::stackedRefs;

namespace {

constexpr const char* kDocumentLayersCategory = "inTOVADocumentHelper";

host::PMString hostName(const std::wstring& name) { return host::PMString(host::WideString(name)); }

// Where an item stands in its spread: its index among its parent's children,
// its parent's among the grandparent's and so on, from the top. Compared in
// order these put items bottom to top, as they are stacked.
std::vector<std::size_t> stackingPath(const host::UIDRef& ref) {
    std::vector<std::size_t> path;
    path.reserve(8);  // an item stands a few levels deep: one allocation
    host::IDataBase* db = ref.GetDataBase();
    host::UID uid = ref.GetUID();
    // The bound ends the climb even if the parent links formed a loop. A missing hierarchy or
    // parent ends it earlier, and the path then holds the levels read so far.
    for (int depth = 0; depth < 256; ++depth) {
        host::InterfacePtr<host::IHierarchy> hierarchy(host::UIDRef(db, uid));
        const host::UID parent = hierarchy ? hierarchy->GetParentUID() : host::kInvalidUID;
        if (!parent.IsValid())
            break;
        host::InterfacePtr<host::IHierarchy> above(host::UIDRef(db, parent));
        if (!above)
            break;
        const std::vector<host::UID>& children = above->GetChildren();
        // If the parent does not list the item, find() returns the end and the index equals the
        // number of children, which sorts the item after its listed siblings.
        path.push_back(static_cast<std::size_t>(std::find(children.begin(), children.end(), uid) - children.begin()));
        uid = parent;
    }
    // The climb collects the innermost index first. An item that is child 2 of a group, itself
    // child 0 of a layer that is child 3 of the spread, gives 2, 0, 3 and is turned into 3, 0, 2,
    // so the outermost level is compared first.
    std::reverse(path.begin(), path.end());
    return path;
}

// One command on one layer with an optional value of its data interface;
// a missing command or data is reported and answers false through `made`.
template <class Data, class Value>
bool layerCommand(host::ClassID cls, const char* commandName, const char* dataName, const host::UIDRef& layer,
                  const Value& value, bool& made) {
    host::InterfacePtr<host::ICommand> command;
    host::InterfacePtr<Data> data = createCommandData<Data>(cls, commandName, dataName, command);
    // `made` separates two kinds of failure. It is false only when the command or its data could
    // not be built, which callers take as a reason to stop; a command that was built but failed
    // returns false with `made` true, and the walk over the layers can go on.
    made = bool(data);
    if (!data)
        return false;
    data->Set(value);
    command->SetItemList(host::UIDList(layer));
    return processCommand(command.get());
}

bool showLayer(const host::UIDRef& layer, bool visible, bool& made) {
    return layerCommand<host::IBoolData>(host::kShowLayerCmdBoss, "showHideLayerCmd", "showHideData", layer, visible,
                                         made);
}

// Keeps the same contract for `made` as layerCommand, but needs no data interface: the item list
// alone names the layer to delete.
bool deleteLayer(const host::UIDRef& layer, bool& made) {
    host::InterfacePtr<host::ICommand> command = createCommandReported(host::kDeleteLayerCmdBoss, "layerCmd");
    made = bool(command);
    if (!command)
        return false;
    command->SetItemList(host::UIDList(layer));
    return processCommand(command.get());
}

// The content layers of the list in list order, with their document layer;
// false (reported) when one has none.
template <class Visit>
bool forContentLayers(host::IDataBase* db, const host::ILayerList& layers, Visit visit) {
    // Walks a copy of the UIDs, so commands run by the visitor cannot disturb the iteration.
    for (host::UID uid : std::vector<host::UID>(layers.GetUIDs())) {
        host::InterfacePtr<host::IDocumentLayer> layer =
            queryReported<host::IDocumentLayer>(host::UIDRef(db, uid), "docLayer");
        if (!layer)
            return false;
        // A visitor that returns false ends the walk early, yet the result is still true: false is
        // kept for a layer that could not be read.
        if (layer->IsContentLayer() && !visit(host::UIDRef(db, uid), *layer))
            return true;
    }
    return true;
}

}  // namespace

// Returns the items' references bottom to top and drops items without one. Each path is worked out
// once before sorting, since the comparison would otherwise climb the hierarchy again for every
// pair.
std::vector<host::UIDRef> inTOVADocument::stackedRefs(const dtpPageItemSet& items) {
    std::vector<std::pair<std::vector<std::size_t>, host::UIDRef>> stacked;
    stacked.reserve(items.size());
    for (const dtpPageItem* item : items) {
        const host::UIDRef ref = itemRef(item);
        if (!ref.IsNull())
            stacked.emplace_back(stackingPath(ref), ref);
    }
    std::stable_sort(stacked.begin(), stacked.end(), [](const auto& a, const auto& b) {
        // Paths compare level by level, so 3, 0, 2 comes before 3, 1, and a container comes before
        // its own content because its path is a prefix of theirs. Equal paths fall back to the
        // UID, which keeps the order independent of the order within the set.
        return a.first != b.first ? a.first < b.first : a.second.GetUID().Get() < b.second.GetUID().Get();
    });
    std::vector<host::UIDRef> refs;
    refs.reserve(stacked.size());
    for (auto& entry : stacked)
        refs.push_back(entry.second);
    return refs;
}

// Shows the content layers that the set names and hides the others. A name without a layer has no
// effect; nothing is created or deleted here.
void inTOVADocumentHelper::setVisibleLayers(const std::set<std::wstring>& layerNames) {
    host::InterfacePtr<host::ILayerList> layers = queryReported<host::ILayerList>(fDocument, "layerList");
    if (!layers)
        return;
    forContentLayers(getDataBase(), *layers, [&](const host::UIDRef& ref, const host::IDocumentLayer& layer) {
        const bool wanted = layerNames.count(layer.GetName().GetWString()) > 0;
        // Stays true when the layer already has the wanted state, so only a command that could not
        // be built ends the walk.
        bool made = true;
        if (layer.IsVisible() != wanted)
            showLayer(ref, wanted, made);
        return made;
    });
}

void inTOVADocumentHelper::setLayers(const std::set<std::wstring>& layerNames) {
    host::InterfacePtr<host::ILayerList> layers = queryReported<host::ILayerList>(fDocument, "layerList");
    if (!layers)
        return;
    // By index: a deleted layer closes the list up.
    for (int index = 0; index < layers->GetCount();) {
        const host::UIDRef ref(getDataBase(), layers->GetNthUID(index));
        host::InterfacePtr<host::IDocumentLayer> layer = queryReported<host::IDocumentLayer>(ref, "docLayer");
        if (!layer)
            return;
        // Copied out before the deletion, because the log line after it still needs the name.
        const std::wstring name = layer->GetName().GetWString();
        bool made = true;
        // Layers that are not content layers are stepped over whatever the set says, so they are
        // neither deleted nor shown.
        if (!layer->IsContentLayer()) {
            ++index;
        } else if (!layerNames.count(name)) {
            // After a deletion the index stays where it is. With the layers A, B, C and the set A,
            // C, B is deleted at index 1, C moves up to index 1 and is examined next; advancing
            // would skip it.
            if (deleteLayer(ref, made)) {
                logMessageInCategory(DTP_POS, kLogFinest, kDocumentLayersCategory, "Deleted layer %ls\n", name.c_str());
                continue;
            }
            if (!made)
                return;
            alertError(DTP_POS, "Failed to delete layer %ls\n", name.c_str());
            // A layer that could not be deleted is still at this index, so the loop must step past
            // it or it would try the same layer forever.
            ++index;
        } else {
            if (!layer->IsVisible() && !showLayer(ref, true, made)) {
                if (!made)
                    return;
                alertError(DTP_POS, "Failed to show layer %ls\n", name.c_str());
            }
            ++index;
        }
    }
}

bool inTOVADocumentHelper::canCreateOnLayer(const std::wstring& layerName, bool answerForMissingLayer) {
    // Feature sets above 0xFEFF and those of the 0x02xx family create
    // nothing on any layer.
    const std::uint32_t featureSet = static_cast<std::uint32_t>(host::MLocaleSetting::GetLocale()) & 0xFFFF;
    // The shift keeps the high byte of the 16-bit value: 0x0200 to 0x02FF all give 2 and are
    // refused, while 0x0310 gives 3 and passes. The first test refuses 0xFF00 to 0xFFFF.
    if (featureSet > 0xFEFF || (featureSet >> 8) == 2)
        return false;
    host::InterfacePtr<host::ILayerList> layers = queryReported<host::ILayerList>(fDocument, "layerList");
    if (!layers)
        return false;
    const host::UID uid = layers->FindByName(hostName(layerName));
    // The caller decides what a missing layer means, for instance when it would be created on
    // demand. An existing layer is judged by its lock alone; a hidden one does not refuse.
    if (!uid.IsValid())
        return answerForMissingLayer;
    host::InterfacePtr<host::IDocumentLayer> layer =
        queryReported<host::IDocumentLayer>(host::UIDRef(getDataBase(), uid), "docLayer");
    return layer && !layer->IsLocked();
}

// Does not look for an existing layer of that name. applyLayerMapping and DestinationLayers check
// for one before they call this.
host::UID inTOVADocumentHelper::createLayer(const host::UIDRef& layerList, const std::wstring& layerName) {
    host::InterfacePtr<host::ICommand> command;
    host::InterfacePtr<host::INewLayerCmdData> data =
        createCommandData<host::INewLayerCmdData>(host::kNewLayerCmdBoss, "layerCmd", "layerData", command);
    if (!data)
        return host::kInvalidUID;
    host::NewLayerSpec spec;
    spec.name = hostName(layerName);
    data->Set(spec);
    command->SetItemList(host::UIDList(layerList));
    // The command's item list changes its meaning here: it goes in holding the layer list and
    // comes back holding the new layer. Anything but exactly one entry counts as failure.
    if (processCommand(command.get()) && command->GetItemList().Length() == 1)
        return command->GetItemList().GetRef(0).GetUID();
    alertError(DTP_POS, "Failed to create layer\n");
    return host::kInvalidUID;
}

bool inTOVADocumentHelper::createLayer(const std::wstring& layerName) {
    host::InterfacePtr<host::ILayerList> layers = queryReported<host::ILayerList>(fDocument, "layerList");
    return layers && createLayer(fDocument, layerName).IsValid();
}

// Works in two passes: renaming and duplicating first, then deleting what no entry names as a
// destination. With the layers A and B and the mapping A to X and Y, A is renamed to X, Y is
// created and filled from it, and B is deleted. The order matters, because a source layer must
// still exist while its duplicates are made.
void inTOVADocumentHelper::applyLayerMapping(const dtpLayerMapping& layerMapping) {
    host::InterfacePtr<host::ILayerList> layers = queryReported<host::ILayerList>(fDocument, "layerList");
    if (!layers)
        return;
    host::IDataBase* db = getDataBase();
    // A later layer of the same name takes the earlier one's place.
    std::map<std::wstring, host::UIDRef> table;
    if (!forContentLayers(db, *layers, [&](const host::UIDRef& ref, const host::IDocumentLayer& layer) {
            table[layer.GetName().GetWString()] = ref;
            return true;
        }))
        return;
    // Collected from all entries before any change, so that the deletion pass spares a layer that
    // any entry wants, not just the entry that made it.
    std::set<std::wstring> targets;
    for (const auto& [source, destinations] : layerMapping)
        targets.insert(destinations.begin(), destinations.end());

    for (const auto& [source, destinations] : layerMapping) {
        auto found = table.find(source);
        if (found == table.end())
            continue;
        const host::UIDRef sourceLayer = found->second;
        std::wstring current = source;
        bool first = true;
        for (const std::wstring& name : destinations) {
            // Only the first destination may rename the source, and that chance is used up even if
            // the name is skipped below. For A to A and B, the name A is skipped and B becomes a
            // duplicate, so A keeps its name and content.
            const bool isFirst = first;
            first = false;
            // A destination that already exists is left as it is: neither renamed onto nor filled
            // from the source.
            if (name == source || table.count(name))
                continue;
            bool made = true;
            if (isFirst) {
                if (!layerCommand<host::IStringData>(host::kSetLayerNameCmdBoss, "layerCmd", "layerData", sourceLayer,
                                                     hostName(name), made)) {
                    if (!made)
                        return;
                    alertError(DTP_POS, "Failed to rename layer\n");
                }
                table.erase(current);
                // Keeps the table in step with the new name, by which later entries look up their
                // source and the deletion pass decides what stays.
                table[name] = sourceLayer;
                current = name;
                continue;
            }
            // createLayer has already alerted on failure, so the next destination is simply tried.
            const host::UID created = createLayer(fDocument, name);
            if (!created.IsValid())
                continue;
            const host::UIDRef target(db, created);
            // The source is given by reference and not by name, so it still denotes the right
            // layer after the first destination renamed it.
            if (layerCommand<host::IDuplicateLayerCmdData>(host::kDuplicateLayerCmdBoss, "layerCmd", "layerData",
                                                          sourceLayer, host::DuplicateLayerSpec{sourceLayer, target}, made))
                table[name] = target;
            else if (!made)
                return;
            else
                alertError(DTP_POS, "Failed to duplicate layer\n");
        }
    }

    std::size_t deleted = 0;
    for (const auto& [name, ref] : table) {
        if (targets.count(name))
            continue;
        // At most one fewer than the table's layers is deleted, so one remains. With two layers
        // and no targets, the first is deleted, the count reaches 1, which is 2 - 1, and the
        // second is kept with a warning. Failed deletions do not count.
        if (deleted == table.size() - 1) {
            logMessage(DTP_POS, kLogWarning, "Last layer cannot be deleted");
            continue;
        }
        bool made = true;
        if (deleteLayer(ref, made))
            ++deleted;
        else if (!made)
            return;
        else
            alertError(DTP_POS, "Failed to delete layers\n");
    }
}

namespace {

// The destination spread layers of one source item, or none (alerted or
// reported) when the item is to be skipped.
class DestinationLayers {
public:
    // The layer list, the spread and the mapping are kept as references, so they must outlive this
    // object.
    DestinationLayers(const host::UIDRef& document, const host::ILayerList& layers, const host::ISpread& spread,
                      const dtpLayerMapping& mapping)
        : fDocument(document), fLayers(layers), fSpread(spread), fMapping(mapping) {}

    // Appends the item's destinations to the caller's vector. True with nothing appended means
    // that the mapping sends the layer nowhere; on false the vector may already hold some
    // destinations, so the caller must discard its content.
    bool get(const host::UIDRef& item, std::vector<host::UID>& spreadLayers) const {
        host::InterfacePtr<host::IHierarchy> hierarchy = queryReported<host::IHierarchy>(item, "itemHier");
        if (!hierarchy)
            return false;
        const host::UID layerUID = hierarchy->GetLayerUID();
        if (!layerUID.IsValid()) {
            alertError(DTP_POS, "Item isn't on a layer......\n");
            return false;
        }
        // The items of one layer go where the first went: nothing the walk
        // reads changes during one copy, and a layer it made is found again.
        const host::UIDRef layer(item.GetDataBase(), layerUID);
        // The key includes the database as well as the UID, since equal UIDs in two documents
        // denote different layers.
        for (std::size_t i = 0; i < fResolvedCount; ++i)
            if (fResolved[i].layer == layer) {
                spreadLayers.insert(spreadLayers.end(), fTargets.begin() + fResolved[i].first,
                                    fTargets.begin() + fResolved[i].first + fResolved[i].count);
                return true;
            }
        // Marks where this item's entries begin, so that only they are remembered, even if the
        // vector already held others.
        const std::size_t first = spreadLayers.size();
        host::InterfacePtr<host::ISpreadLayer> spreadLayer =
            queryReported<host::ISpreadLayer>(host::UIDRef(item.GetDataBase(), layerUID), "srcSpreadLayer");
        // An item hangs on a spread layer, which has no name of its own here; the name that the
        // mapping uses is read from the document layer behind it.
        host::InterfacePtr<host::IDocumentLayer> sourceLayer =
            spreadLayer ? queryReported<host::IDocumentLayer>(
                              host::UIDRef(item.GetDataBase(), spreadLayer->GetDocLayerUID()), "srcSpreadLayer")
                        : host::InterfacePtr<host::IDocumentLayer>();
        if (!sourceLayer)
            return false;
        const std::wstring sourceName = sourceLayer->GetName().GetWString();
        std::set<std::wstring> names;
        // An empty mapping keeps the item on the layer of the same name. A mapping with entries is
        // exhaustive: given only A to X and Y, an item on A goes to both, and one on B goes
        // nowhere without an alert.
        if (auto found = fMapping.find(sourceName); found != fMapping.end())
            names = found->second;
        else if (fMapping.empty())
            names.insert(sourceName);
        for (const std::wstring& name : names) {
            host::UID docLayer = fLayers.FindByName(host::PMString(host::WideString(name)));
            // A missing destination layer is created on the spot; the next item bound for it finds
            // it by name.
            if (!docLayer.IsValid())
                docLayer = inTOVADocumentHelper::createLayer(fDocument, name);
            if (!docLayer.IsValid()) {
                alertError(DTP_POS, "Item layer \"%ls\" doesn't exist in the destination.\n", sourceName.c_str());
                return false;
            }
            host::InterfacePtr<host::IDocumentLayer> destination = queryReported<host::IDocumentLayer>(
                host::UIDRef(fDocument.GetDataBase(), docLayer), "destDocLayer");
            if (!destination)
                return false;
            // One locked destination refuses the whole item, even if its other destinations could
            // take it.
            if (destination->IsLocked()) {
                alertError(DTP_POS, "Destination layer \"%ls\" is locked.\n", name.c_str());
                return false;
            }
            // A copy needs a parent within the target spread, so the document layer is translated
            // into that spread's own layer.
            const host::UID target = fSpread.GetSpreadLayerUID(docLayer);
            if (!target.IsValid()) {
                logSoftwareAssert(DTP_POS, "destSpreadLayer");
                return false;
            }
            spreadLayers.push_back(target);
        }
        // Reached only when every destination was resolved. An empty result is remembered too, so
        // further items of an unmapped layer need no new lookup.
        remember(layer, spreadLayers, first);
        return true;
    }

private:
    host::UIDRef fDocument;
    const host::ILayerList& fLayers;
    const host::ISpread& fSpread;
    const dtpLayerMapping& fMapping;
    // Source layers resolved so far, with their destination spread layers,
    // kept in place: a template has a few layers, and a layer that does not
    // fit is resolved again. Failures are not kept, so each one alerts.
    struct Resolved {
        // `first` and `count` mark the layer's stretch in fTargets, where the destinations of all
        // remembered layers lie one after another.
        host::UIDRef layer;
        std::size_t first = 0, count = 0;
    };
    void remember(const host::UIDRef& layer, const std::vector<host::UID>& spreadLayers, std::size_t from) const {
        const std::size_t count = spreadLayers.size() - from;
        // Both arrays have a fixed size, and a layer is kept whole or not at all. With 15 targets
        // stored, a layer with two destinations would need 17 places and is left out, while one
        // with a single destination still fits.
        if (fResolvedCount == fResolved.size() || fTargetCount + count > fTargets.size())
            return;
        // The entry must record the old target count, because that is where its stretch begins;
        // the count moves on only after the copy.
        fResolved[fResolvedCount++] = {layer, fTargetCount, count};
        std::copy(spreadLayers.begin() + static_cast<std::ptrdiff_t>(from), spreadLayers.end(),
                  fTargets.begin() + static_cast<std::ptrdiff_t>(fTargetCount));
        fTargetCount += count;
    }
    // Mutable because get() is const but fills this store. Only the first fResolvedCount entries
    // are meaningful.
    mutable std::array<Resolved, 8> fResolved;
    mutable std::array<host::UID, 16> fTargets;
    mutable std::size_t fResolvedCount = 0, fTargetCount = 0;
};

// The host copies the frames of a whole thread in one copy as their story,
// and a frame of a thread on its own as the text it shows: a table that runs
// on beyond that text stays behind, its rows' text copied without it. Each
// such table is reported once, so that it does not silently turn into plain
// text.
void reportCutTables(const host::UIDRef& item, std::set<host::UID>& reported) {
    host::IDataBase* db = item.GetDataBase();
    std::vector<host::UID> objects = host::LayoutUtils::Descendants(item);
    // The item is added to its descendants, so that it is examined as well as what lies inside it.
    objects.push_back(item.GetUID());
    // The copied item's text frames, by their thread.
    std::map<host::UID, std::vector<host::InterfacePtr<host::IMultiColumnTextFrame>>> threads;
    for (const host::UID object : objects)
        if (host::InterfacePtr<host::IMultiColumnTextFrame> frame{host::UIDRef(db, object)})
            threads[frame->GetFrameListUID()].push_back(std::move(frame));
    for (const auto& [list, copied] : threads) {
        host::InterfacePtr<host::IFrameList> frames(host::UIDRef(db, list));
        // Frames of one thread share one story, so the first copied frame can stand for all. There
        // is at least one, since an entry is made only when a frame is added.
        host::InterfacePtr<host::ITableList> tables(copied.front()->GetStoryRef());
        if (!frames || !tables || tables->GetTables().empty())
            continue;
        // The frame list names columns, and collecting their parents in a set reduces them to
        // frames. Two frames of two columns each give four columns but two parents; if both frames
        // are copied, 2 equals 2 and the thread is complete.
        std::set<host::UID> threaded;
        for (const host::UID column : frames->GetFrames())
            if (host::InterfacePtr<host::IHierarchy> hierarchy{host::UIDRef(db, column)})
                threaded.insert(hierarchy->GetParentUID());
        if (threaded.size() == copied.size())
            continue;  // the whole thread: its story goes along once
        host::InterfacePtr<host::ITextModel> story(copied.front()->GetStoryRef());
        // Caps the frames' text ranges one position short of the story's length. Without a text
        // model the cap is 0, so no table counts as shown.
        const std::int32_t last = story ? story->TotalLength() - 1 : 0;
        for (const auto& frame : copied) {
            const std::int32_t start = frame->GetTextStart();
            const std::int32_t end = std::min(start + frame->GetTextSpan(), last);
            for (const host::UID table : tables->GetTables()) {
                host::InterfacePtr<host::ITableTextContainer> text(host::UIDRef(db, table));
                // A table whose text container cannot be read gets -1, which fails the test for
                // being shown.
                const std::int32_t first = text ? text->GetTextIndex() : -1;
                const std::int32_t after = first + (text ? text->GetTextSpan() : 0);
                // Ranges include their start and exclude their end. A frame with the text 10 to 50
                // shows part of a table at 40 to 60, since 40 < 50 and 60 > 10, and the table is
                // cut because 60 > 50. A table at 20 to 30 lies wholly inside and raises no alert.
                const bool shown = first >= 0 && first < end && after > start;
                // The insertion comes last on purpose: only tables that are really cut enter the
                // set, and one already there, met in another frame or another item, is not
                // reported again.
                if (!shown || (first >= start && after <= end) || !reported.insert(table).second)
                    continue;
                const dtpXMLElement tag =
                    inTOVAPageItemTableHelper(db, table).getXMLElementAttributes({L"TT", L"O"});
                const std::wstring name = tag.getAttributeRef(L"TT").empty()
                                              ? std::wstring(L"A table")
                                              : L"The table " + tag.getAttributeRef(L"TT").str() + L" of " +
                                                    tag.getAttributeRef(L"O").str();
                alertError(DTP_POS,
                           "%ls runs on through threaded frames and could not be copied: each copied frame takes "
                           "the text it shows, so the copy holds the text of its rows without the table.\n",
                           name.c_str());
            }
        }
    }
}

}  // namespace

// Resolves the destination page's spread, sorts the source items into groups by spread layer and
// source spread, and then runs one copy command for each group. An item whose layers cannot be
// resolved is skipped and the others are still copied, so true does not mean that every source has
// a copy.
bool inTOVADocumentHelper::copyToDestination(std::int32_t destinationPageIndex, const dtpPageItemSet& sources,
                                             dtpDocumentHelper& destination, const dtpLayerMapping& layerMapping,
                                             dtpPageItemList& copies, double verticalOffset,
                                             double horizontalOffset) {
    if (sources.empty())
        return true;
    // Only this class can supply a document reference; for any other helper the reference stays
    // null and the query for the document decides the outcome.
    auto* target = dynamic_cast<inTOVADocumentHelper*>(&destination);
    const host::UIDRef document = target ? target->getDocumentUIDRef() : host::UIDRef::gNull;
    host::InterfacePtr<host::IDocument> doc = queryReported<host::IDocument>(document, "theDoc");
    host::InterfacePtr<host::IPageList> pages =
        doc ? queryReported<host::IPageList>(document, "pageList") : host::InterfacePtr<host::IPageList>();
    if (!pages)
        return false;
    if (destinationPageIndex < 0 || destinationPageIndex >= pages->GetPageCount())
        return false;
    host::InterfacePtr<host::IHierarchy> pageHier = queryReported<host::IHierarchy>(
        host::UIDRef(document.GetDataBase(), pages->GetNthPageUID(destinationPageIndex)), "pageHier");
    if (!pageHier)
        return false;
    host::InterfacePtr<host::ISpread> spread =
        queryReported<host::ISpread>(host::UIDRef(document.GetDataBase(), pageHier->GetSpreadUID()), "spread");
    host::InterfacePtr<host::ILayerList> layers =
        spread ? queryReported<host::ILayerList>(document, "layerList") : host::InterfacePtr<host::ILayerList>();
    if (!layers)
        return false;
    host::InterfacePtr<host::IDataExchangeHandler> handler(static_cast<host::IDataExchangeHandler*>(
        host::CreateObject(host::kDataExchangeHandlerBoss, host::kDataExchangeHandlerIID)));
    if (!handler) {
        logSoftwareAssert(DTP_POS, "dataExchangeHandler");
        return false;
    }

    // Spread layer and source spread to the items bound for it, one copy
    // command each. A copy keeps its place relative to its spread, as items
    // do when they move to another spread: the destination page's place in
    // its spread decides where it lands, not where the source spread lies.
    std::map<std::pair<host::UID, host::UID>, host::UIDList> bound;
    const DestinationLayers destinations(document, *layers, *spread, layerMapping);
    // The copies take their object IDs and stacking from the order they are
    // made in: the template's stacking.
    std::vector<host::UID> spreadLayers;  // one buffer serves every item
    std::set<host::UID> cutTables;
    // Stacked order has to be kept up to here, because the items are appended to their groups in
    // the order of this loop.
    for (const host::UIDRef& ref : stackedRefs(sources)) {
        spreadLayers.clear();
        if (!destinations.get(ref, spreadLayers))
            continue;
        // Items that go nowhere are not copied, so their tables need no alert.
        if (!spreadLayers.empty())
            reportCutTables(ref, cutTables);
        host::InterfacePtr<host::IHierarchy> hierarchy(ref);
        const host::UID sourceSpread = hierarchy ? hierarchy->GetSpreadUID() : host::kInvalidUID;
        // An item with several destinations joins several groups and is copied once for each.
        // try_emplace creates a list with the item's database only for a new key; otherwise the
        // item is appended to the existing list.
        for (host::UID spreadLayer : spreadLayers)
            bound.try_emplace({spreadLayer, sourceSpread}, ref.GetDataBase()).first->second.Append(ref.GetUID());
    }
    const host::PMMatrix targetSpread =
        host::Geometry::InnerToPasteboardMatrix(host::UIDRef(document.GetDataBase(), pageHier->GetSpreadUID()));
    for (const auto& [key, items] : bound) {
        const host::UID spreadLayer = key.first;
        double spreadX = 0, spreadY = 0;
        // Without a known source spread the shift stays 0 and only the caller's offsets apply.
        if (key.second.IsValid()) {
            const host::PMMatrix sourceSpread =
                host::Geometry::InnerToPasteboardMatrix(host::UIDRef(items.GetDataBase(), key.second));
            // The shift is the distance between the two spreads' origins on the pasteboard. With
            // the source spread at 200, the target spread at 1000 and a vertical offset of 10, the
            // copy moves by 800 + 10 = 810 and so lies 10 from its old place within the spread.
            spreadX = targetSpread.tx - sourceSpread.tx;
            spreadY = targetSpread.ty - sourceSpread.ty;
        }
        host::InterfacePtr<host::ICommand> command;
        host::InterfacePtr<host::ICopyItemsCmdData> data =
            createCommandData<host::ICopyItemsCmdData>(host::kCopyPageItemsCmdBoss, "copyCmd", "copyCmdData", command);
        if (!data)
            return false;
        command->SetItemList(items);
        host::CopyItemsSpec spec;
        spec.targetParent = host::UIDRef(document.GetDataBase(), spreadLayer);
        spec.offset = host::PMPoint{horizontalOffset + spreadX, verticalOffset + spreadY};
        data->Set(spec);
        // A failed command ends the whole operation, but the copies made by earlier commands stay
        // listed in `copies`.
        if (!processCommand(command.get()))
            return false;
        // After processing, the command's item list holds the new items instead of the sources.
        // This is a reference into the command, so the command must live until the loop has ended.
        const host::UIDList& made = command->GetItemList();
        for (int i = 0; i < made.Length(); ++i)
            if (std::unique_ptr<dtpPageItem> copy = createPageItem(made.GetRef(i)))
                copies.push_back(std::move(copy));
    }
    return true;
}
