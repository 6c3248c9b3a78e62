// What a text frame shows, compared and described: the update check of one
// record, the document dump, the usage details and the conversion of plain
// text into a template.
#include "logic/model/dtpPageItemText.h"

#include "logic/core/dtpLog.h"
#include "logic/core/dtpTOVAStringUtils.h"
#include "logic/core/dtpTOVATextIterator.h"
#include "logic/data/dtpFrameUpdateData.h"
#include "logic/data/dtpObjectDetail.h"
#include "logic/data/dtpTable.h"
#include "logic/model/dtpDumpDocumentHandler.h"
#include "logic/model/dtpPageItemHelper.h"
#include "logic/model/dtpPageItemTextOptions.h"
#include "logic/place/dtpPlaceData.h"
#include "logic/place/dtpPlacedPosition.h"
#include "logic/server/dtpConvInterface.h"
#include "logic/model/dtpPageItemFactory.h"
#include "logic/tags/dtpPageItemIterator.h"
#include "logic/tags/dtpPageItemTextHelpers.h"
#include "logic/tags/dtpRef.h"
#include "logic/tags/dtpTableRef.h"
#include "logic/tags/dtpTextRef.h"

#include <algorithm>
#include <cstdlib>
#include <cwctype>
#include <ostream>
#include <utility>

namespace {

constexpr const char* kConvertCategory = "convertToTemplate";

// Positions in the story are 64-bit here, while the text runs, insertions, deletions and usage
// entries below are given 32-bit indices. The cast checks nothing, so an index must fit into 32
// bits.
std::int32_t pageItemTextDetailsNarrow(std::int64_t index) { return static_cast<std::int32_t>(index); }

void writeUTF8(std::ostream& out, const std::wstring& text) { out << dtpTOVAStringUtils::toUTF8(text); }

// Removes every occurrence of the markup; true when any was there.
bool eraseAll(std::wstring& text, const std::wstring& markup) {
    bool removed = false;
    // The search resumes where the erased markup stood, because the following text has moved up to
    // that place. The markup must not be empty: an empty string is found again at the same place
    // and the loop would not end. The callers wrap a name in angle brackets, so theirs has at
    // least two characters.
    for (std::size_t at = text.find(markup); at != std::wstring::npos; at = text.find(markup, at)) {
        text.erase(at, markup.size());
        removed = true;
    }
    return removed;
}

// The server value without the markup of conversion entries that have a
// name but neither start nor stop text: such markup shows as nothing.
bool stripConversionMarkup(std::wstring& value) {
    bool removed = false;
    for (const dtpConvDetail& entry : dtpConvInterface::instance().getCurrentConvDetail()) {
        if (entry.name.empty() || !entry.convStart.empty() || !entry.convStop.empty())
            continue;
        // The three forms are the start tag, the stop tag and the empty element. Using |= rather
        // than || matters here: the right side runs even when something was already removed, so
        // one hit does not keep the other forms in the value.
        removed |= eraseAll(value, L"<" + entry.name + L">");
        removed |= eraseAll(value, L"</" + entry.name + L">");
        removed |= eraseAll(value, L"<" + entry.name + L"/>");
    }
    return removed;
}

// The text cut at every separator; a separator at either end gives an empty
// piece there, so joining the pieces again gives the text back.
std::vector<std::wstring> cutAt(const std::wstring& text, const std::wstring& separator) {
    std::vector<std::wstring> pieces;
    std::size_t from = 0;
    // The separator must not be empty, or the search would stay on one spot; convertPlacedValues
    // only gets here with one that is not. With the separator "," the text ",b" gives "" and "b",
    // and a text without separator comes back as a single piece.
    for (std::size_t at = text.find(separator); at != std::wstring::npos; at = text.find(separator, from)) {
        pieces.push_back(text.substr(from, at - from));
        from = at + separator.size();
    }
    pieces.push_back(text.substr(from));
    return pieces;
}

// A placed value is the host's tagged text: formatting markup may stand
// between the characters of a separator (a bold run ending inside it), so
// the separator is found in the text as shown. The markup inside a found
// separator goes with the value after it.
std::vector<std::wstring> cutPlacedAt(const std::wstring& placed, const std::wstring& separator) {
    // Two parallel records are built: the characters a reader sees, and for each of them the range
    // it takes up in the placed text. The separator is searched in the first and the cuts are made
    // in the second, so each piece keeps its markup and escapes.
    std::wstring shown;
    std::vector<std::pair<std::size_t, std::size_t>> origin;  // each shown character's [begin, end) in placed
    for (std::size_t i = 0; i < placed.size();) {
        // A backslash makes the next character plain text, so an escaped "<" opens no markup. The
        // shown character owns both source characters, which keeps a cut from falling between
        // them. A lone backslash at the very end is taken as text further down.
        if (placed[i] == L'\\' && i + 1 < placed.size()) {
            shown += placed[i + 1];
            origin.emplace_back(i, i + 2);
            i += 2;
            continue;
        }
        if (placed[i] == L'<') {
            std::size_t end = i + 1;
            // An escaped ">" inside the markup does not close it, hence the step of two. That step
            // can run past the end of the text, which the check below treats like markup that is
            // never closed: the "<" then counts as an ordinary shown character.
            while (end < placed.size() && placed[end] != L'>')
                end += placed[end] == L'\\' ? 2 : 1;
            if (end < placed.size()) {
                // A character given by its code is shown text, not markup.
                const std::wstring content = placed.substr(i + 1, end - i - 1);
                if (content.size() > 2 && content.compare(0, 2, L"0x") == 0 &&
                    content.find_first_not_of(L"0123456789abcdefABCDEF", 2) == std::wstring::npos) {
                    // The whole code, brackets included, becomes the source range of one shown
                    // character. For example <0x2C> is shown as a comma and can therefore be part
                    // of a separator.
                    shown += static_cast<wchar_t>(std::wcstoul(content.c_str() + 2, nullptr, 16));
                    origin.emplace_back(i, end + 1);
                }
                // Other markup adds nothing to the shown text. It survives only as a gap between
                // the source ranges of its neighbours, and the cutting below picks it up from
                // there.
                i = end + 1;
                continue;
            }
        }
        shown += placed[i];
        origin.emplace_back(i, i + 1);
        ++i;
    }
    std::vector<std::wstring> pieces;
    std::wstring carried;  // markup found inside the last separator
    std::size_t from = 0;
    for (std::size_t at = shown.find(separator); at != std::wstring::npos;
         at = shown.find(separator, at + separator.size())) {
        // Example: "<b>A,</b> B" with the separator ", " is shown as "A, B". The separator is
        // found at shown index 1, whose source begins at 4, so the first piece is "<b>A". The
        // "</b>" between comma and blank is carried over, the next piece starts at 10, and the
        // result ends with "</b>B".
        pieces.push_back(carried + placed.substr(from, origin[at].first - from));
        carried.clear();
        // Collects the gaps between neighbouring separator characters, so only markup is carried
        // and the separator's own characters are dropped. For a separator of one character there
        // is no gap and nothing is carried.
        for (std::size_t k = at; k + 1 < at + separator.size(); ++k)
            carried += placed.substr(origin[k].second, origin[k + 1].first - origin[k].second);
        from = origin[at + separator.size() - 1].second;
    }
    pieces.push_back(carried + placed.substr(from));
    return pieces;
}

// Converts a placed value into the form in which it is compared with the server value. Without a
// separator, or when the separator does not occur in the shown text, the value is converted as a
// whole against the whole server value.
std::wstring convertPlacedValues(dtpPageItemTextHelper& helper, const std::wstring& placed,
                                const std::wstring& server, const std::wstring& separator) {
    const std::vector<std::wstring> values =
        separator.empty() ? std::vector<std::wstring>{placed} : cutPlacedAt(placed, separator);
    if (values.size() == 1)
        return helper.convertPlacedValue(placed, server);
    // The server's side is its values joined with the separator: convert each
    // value on its own and keep the separator, which is no value's text (the
    // conversion table may name it), so both sides and the write-back's split
    // see the same values.
    const std::vector<std::wstring> references = cutAt(server, separator);
    // Values are matched by position, which makes sense only when both sides have the same number.
    // With three placed values and two on the server, each placed value is converted against the
    // complete server text instead.
    const bool paired = values.size() == references.size();
    std::wstring converted;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0)
            converted += separator;
        // An empty value is not converted but still keeps its separators, so the number and order
        // of the values stay the same: "A,,B" yields the converted A, two commas and the converted
        // B.
        if (!values[i].empty())
            converted += helper.convertPlacedValue(values[i], paired ? references[i] : server);
    }
    return converted;
}

// Gives the values as one text in the form the template conversion looks for in the story: "A" and
// "B" become "A, B". A text that lists them with another separator is therefore not recognised as
// this attribute.
std::wstring joinValues(const std::vector<std::wstring>& values) {
    std::wstring joined;
    for (const std::wstring& value : values)
        joined += (joined.empty() ? L"" : L", ") + value;
    return joined;
}

}  // namespace

// Update comparison.

bool dtpPageItemText::compareFrameUpdateDataWithDB(dtpFrameUpdateData& frame, dtpAttributeUpdateData& record,
                                                   const dtpFrameUpdateKey& key, bool strip) {
    // True means that frame and server agree. A frame without text helper has nothing to compare
    // and counts as agreeing.
    if (!fTextHelper)
        return true;
    if (record.updateType == dtpAttributeUpdateData::kTable) {
        // A placed table no frame shows has no table item: compare its "PV" here as that item would.
        std::unique_ptr<dtpTOVATextIterator> iterator = createTextIterator();
        // The iterator is confined to the record's own range, so that the first element it finds
        // belongs to this record and not to a later part of the story.
        if (iterator) {
            iterator->restart(record.start);
            iterator->setLimit(record.end);
        }
        if (iterator && iterator->next() == dtpTOVATextIterator::kHostElement) {
            bool excluded = false;
            TagPtr tag = createTagObject(*iterator, excluded);
            if (auto* table = dynamic_cast<dtpTableRef*>(tag.get()); table && table->hasPlacedTable()) {
                dtpTable server;
                // The table tag reads the server's table, and its XML is left in the record for
                // the caller as well as compared. The placed side, dataValue, is expected to hold
                // such XML already, since it is not converted here.
                table->retrieveTable(server, this);
                record.dbValue = server.toXML();
                return record.dbValue == record.dataValue;
            }
        }
        // Without a placed table there is nothing to set against the server's, so the frame agrees
        // exactly when the server's table has no rows or no columns.
        return isServerTableEmpty(frame, record, key);
    }
    if (record.updateType == dtpAttributeUpdateData::kCondRef) {
        // Stripping concerns conversion markup in text values; in this mode a conditional tag is
        // reported as agreeing without being looked at.
        if (strip)
            return true;
        std::unique_ptr<dtpTOVATextIterator> iterator = createTextIterator();
        if (iterator) {
            iterator->restart(record.start);
            iterator->setLimit(record.end);
        }
        if (!iterator || iterator->next() == dtpTOVATextIterator::kNothing) {
            // A record whose tag is no longer in its range is logged and then counts as agreeing,
            // so it does not show up as a difference. The same answer is given below when no tag
            // object can be made for the element.
            alertError(DTP_POS, "dtpPageItemText - COND_REF not found.");
            return true;
        }
        bool excluded = false;
        TagPtr tag = createTagObject(*iterator, excluded);
        return !tag || tag->compareWithDB(iterator.get(), this, record);
    }
    // A server value already in the record is used as it is; only an empty one is fetched, with
    // the keys of the frame record and the separator and fail text of this attribute.
    if (record.dbValue.empty())
        record.dbValue = dtpTextRef::getComparableAttributeValue(key.context, key.workspace, key.object,
                                                                 record.attribID, key.version,
                                                                 getPlannedPageID(), record.textSep,
                                                                 record.failText);
    // This has to come before the placed value is converted, because the conversion takes the
    // server value as its reference. Both changed values stay in the record, so the caller sees
    // exactly the two texts that were compared.
    if (strip) {
        std::wstring stripped = record.dbValue;
        if (stripConversionMarkup(stripped))
            record.dbValue = stripped;
    }
    record.dataValue = convertPlacedValues(*fTextHelper, record.dataValue, record.dbValue, record.textSep);
    return record.dbValue == record.dataValue;
}

// Dump.

void dtpPageItemText::dump(dtpDumpDocumentHandler& writer) {
    std::ostream& out = writer.getStream();
    const dtpPageItemIDData next = getNextLinkedFrameID();
    // The link is written only when the writer asks for links. The next frame is looked up in any
    // case, because the overset part below depends on it too.
    if (writer.getLinkOption() && next.isSet()) {
        out << "<LINK NEXT=\"";
        writeUTF8(out, next.toString());
        out << "\" />\n";
    }
    if (fTextHelper) {
        const dtpTextRange range = fTextHelper->getTextRange();
        dumpTextRange(writer, range.fFrameStart, range.fStoryStart, range.fShownEnd);
        const std::int64_t end = fTextHelper->textEnd(range);
        // Text beyond the shown end is overset only in the last frame of a chain. With a next
        // frame it simply continues there and is left to that frame's dump.
        if (range.fShownEnd < end && !next.isSet()) {
            out << "<OVERSET>\n";
            dumpTextRange(writer, range.fShownEnd, range.fStoryStart, end);
            out << "</OVERSET>\n";
        }
    }
    std::unique_ptr<dtpPageItemIterator> items = createChildItemIterator(dtpTextItemOptions::kAnyGraphicAndTables, *this);
    while (items && items->next())
        if (std::unique_ptr<dtpPageItem> item = items->getPageItem())
            writer.dumpPageItem(*item, items->getTextIndex());
}

// Writes the text of [from, to) as an alternation of tags and static text. The walk starts at
// startPos, the beginning of the story, and not at from, so that an element opened in an earlier
// frame is still recognised in this one.
void dtpPageItemText::dumpTextRange(dtpDumpDocumentHandler& writer, std::int64_t from, std::int64_t startPos,
                                    std::int64_t to) {
    std::unique_ptr<dtpTOVATextIterator> iterator = createTextIterator();
    if (!iterator || !fTextHelper)
        return;
    if (startPos != iterator->getOffset())
        iterator->restart(startPos);
    std::ostream& out = writer.getStream();
    // Marks how far the range has been dealt with; what lies between it and the next element is
    // static text.
    std::int64_t c = from;
    while (iterator->next() != dtpTOVATextIterator::kNothing) {
        const std::int64_t s = iterator->getOffset();
        const std::int64_t e = iterator->getPosition();
        if (s > to || e < from)
            continue;
        if (c < s)
            dumpStaticText(writer, c, s);
        if (iterator->getMatchState() != dtpTOVATextIterator::kHostElement) {
            // From the range's start: a tag text the frame before ends in
            // was written there already.
            c = std::min(to, e);
            dumpStaticText(writer, std::max(s, from), c);
            continue;
        }
        bool excluded = false;
        TagPtr tag = createTagObject(*iterator, excluded);
        if (!tag)
            continue;
        // The element is clipped to the range on both sides. With the range 10 to 50, an element
        // from 5 to 20 is written from 10 to 20 and one from 40 to 60 only up to 50.
        c = std::min(to, e);
        // A tag whose text falls into several runs is written once per run, each time with its own
        // start and end tag. A run without text becomes an empty element, so the tag still appears
        // in the dump.
        for (const dtpTextRun& run : fTextHelper->getTextRuns(pageItemTextDetailsNarrow(std::max(s, from)), pageItemTextDetailsNarrow(c))) {
            const std::wstring text = fTextHelper->getText(run.first, run.second, true, tag.get());
            if (text.empty()) {
                writeUTF8(out, tag->toString(dtpXMLElement::kEmptyElement));
            } else {
                writeUTF8(out, tag->toString(dtpXMLElement::kStartTag));
                writeUTF8(out, dtpXMLElement::escape(text));
                writeUTF8(out, tag->toString(dtpXMLElement::kEndTag));
            }
            out << "\n";
        }
    }
    // The text after the last element, or the whole range when the story has no elements in it.
    if (c < to)
        dumpStaticText(writer, c, to);
}

void dtpPageItemText::dumpStaticText(dtpDumpDocumentHandler& writer, std::int64_t from, std::int64_t to) {
    if (!fTextHelper)
        return;
    std::ostream& out = writer.getStream();
    for (const dtpTextRun& run : fTextHelper->getTextRuns(pageItemTextDetailsNarrow(from), pageItemTextDetailsNarrow(to))) {
        out << "<STATICTEXT>";
        writeUTF8(out, dtpXMLElement::escape(fTextHelper->getText(run.first, run.second, true, nullptr)));
        out << "</STATICTEXT>\n";
    }
}

// Usage details.

dtpUsageDetails dtpPageItemText::getUsageDetails() {
    dtpUsageDetails usage = dtpPageItem::getUsageDetails();
    std::vector<dtpMountedItemRecord> helperRecords = getHelperMountedItems();
    // Records from the helper take precedence over those read from the tags. The story is walked
    // in either case, because the content text is gathered from it.
    const bool fromHelper = !helperRecords.empty();
    if (std::unique_ptr<dtpTOVATextIterator> iterator = createTextIterator()) {
        while (iterator->next() != dtpTOVATextIterator::kNothing) {
            // The buffer holds the plain text passed on the way to this element. Adding it before
            // the tag's placed value keeps the content in reading order.
            usage.fContent += iterator->fBuffer;
            bool excluded = false;
            TagPtr tag = createTagObject(*iterator, excluded);
            if (!tag)
                continue;
            usage.fContent += tag->getPlacedValue();
            if (!fromHelper) {
                const auto [contentStart, contentEnd] = contentRangeInStory(*iterator);
                usage.fEntries.emplace_back(tag->getObjectRef(), tag->getAttribID(), pageItemTextDetailsNarrow(contentStart),
                                            pageItemTextDetailsNarrow(contentEnd), 0, L"", L"");
            }
        }
        // What follows the last element is read by the failed advance.
        usage.fContent += iterator->fBuffer;
    }
    // This replaces the entries, including those the base class supplied. It must come before the
    // child items are visited, since they add to the first entry.
    if (fromHelper)
        usage.fEntries = std::move(helperRecords);
    // Without helper records the children's entries are simply appended. With them the list keeps
    // its length, and only the assets of a child's first entry are added to the first entry here.
    forEachChildItem(dtpTextItemOptions::kUsageItems, [&](dtpPageItem& item) {
        dtpUsageDetails inner = item.getUsageDetails();
        if (!fromHelper) {
            usage.fEntries.insert(usage.fEntries.end(), inner.fEntries.begin(), inner.fEntries.end());
        } else if (!inner.fEntries.empty() && !usage.fEntries.empty()) {
            std::vector<dtpAssetDetail>& values = usage.fEntries.front().fAssetRefs;
            values.insert(values.end(), inner.fEntries.front().fAssetRefs.begin(),
                          inner.fEntries.front().fAssetRefs.end());
        }
    });
    // Callers get at least one entry, if need be a blank one without object or attribute.
    if (usage.fEntries.empty())
        usage.fEntries.emplace_back(dtpTOVAObjectRef(), dtpAttribID(), 0, 0, 0, L"", L"");
    return usage;
}

// Template conversion.

void dtpPageItemText::convertToTemplate(const dtpObjectDetail& object, const std::wstring& fillName,
                                        std::int32_t& created, std::int32_t& noContent) {
    std::int32_t unmatched = 0;
    convertToTemplate(object, fillName, created, noContent, unmatched);
}

// Looks for the object's attribute values in the plain text of the story and puts a tag in place
// of each one found. The text is first cut into segments in memory; the story itself is changed
// only afterwards, once all positions are known.
void dtpPageItemText::convertToTemplate(const dtpObjectDetail& object, const std::wstring& fillName,
                                        std::int32_t& created, std::int32_t& noContent, std::int32_t& unmatched) {
    bool converted = false;
    const dtpTextRange range = fTextHelper ? fTextHelper->getTextRange() : dtpTextRange();
    std::wstring text = fTextHelper ? fTextHelper->getCharacters(range.fStoryStart, range.fStoryLast) : L"";
    if (!text.empty()) {
        // One character replaces one character, so offsets in this copy remain valid in the story.
        std::replace(text.begin(), text.end(), L'\r', L'\n');
        std::vector<Segment> segments{{text, dtpAttribID()}};
        // Starts with the whole story as a single plain segment, which each value cuts further.
        // The loop ends early once no plain segment is left.
        for (const dtpAttributeValue& value : object.fAttributeValues)
            if (findAttributeValue(segments, joinValues(value.fValues), value))
                break;
        // The segments joined together give the story text, so their positions follow from their
        // lengths. "Red Box 12" starting at 0 and cut around "Box" gives "Red ", "Box" and " 12"
        // at 0, 4 and 7.
        std::vector<std::int64_t> starts;
        std::int64_t position = range.fStoryStart;
        for (const Segment& segment : segments) {
            starts.push_back(position);
            position += static_cast<std::int64_t>(segment.fText.size());
        }
        // From the last segment back: an insertion never moves one still to do.
        for (std::size_t index = segments.size(); index-- > 0;) {
            const Segment& segment = segments[index];
            const std::int64_t start = starts[index];
            const std::int64_t end = start + static_cast<std::int64_t>(segment.fText.size());
            if (segment.fAttribID.fID.empty()) {
                // Plain text stays as it is and only its visible characters are counted: "Red "
                // and " 12" together add 5.
                unmatched += static_cast<std::int32_t>(std::count_if(
                    segment.fText.begin(), segment.fText.end(), [](wchar_t c) { return !std::iswspace(c); }));
                continue;
            }
            dtpPlaceData placeData;
            placeData.addAttribPlace(dtpTOVAObjectRef(), segment.fAttribID, 1);
            // The tag is made from the place data's current item, so the index must point at the
            // place just added.
            placeData.fCurrentItem = placeData.fPlaceItems.size() - 1;
            TagPtr tag = createPlaceItemRef(placeData);
            if (tag && tag->hasCompleteVersion()) {
                const std::wstring tagText = tag->getTagText();
                if (end > range.fStoryLast) {
                    logMessage(DTP_POS, kLogWarning, "Text range end (%d) is beyond story end (%d). Ignoring text \"%ls\".\n",
                               static_cast<int>(end), static_cast<int>(range.fStoryLast), segment.fText.c_str());
                } else if (!fTextHelper->insertTaggedText(tagText, pageItemTextDetailsNarrow(start), true)) {
                    logMessage(DTP_POS, kLogWarning, "Failed to insert text \"%ls\" at position %d. Ignoring text .\n",
                               tagText.c_str(), static_cast<int>(start));
                } else {
                    // The tag goes in before the old text, which is deleted only after that; a
                    // failed insertion thus leaves the story as it was. For old text at 4 to 7 and
                    // a tag text of 20 characters, the old text has moved to 24 to 27. This relies
                    // on the story growing by the length of tagText.
                    const auto length = static_cast<std::int64_t>(tagText.size());
                    fTextHelper->deleteText(pageItemTextDetailsNarrow(start + length), pageItemTextDetailsNarrow(end + length));
                    converted = true;
                }
            }
            ++created;
        }
    }
    if (converted)
        return;
    // Reached when no tag went into the story, also for an empty frame or one without text helper.
    // The frame is then marked with the fill swatch at full tint.
    ++noContent;
    setFillSwatch(fillName, 100.0);
}

// Gives the attribute to each plain part of the segments that equals the value, cutting segments
// where needed. The answer is true when no plain segment remains.
bool dtpPageItemText::findAttributeValue(std::vector<Segment>& segments, const std::wstring& value,
                                         const dtpAttributeValue& attribute) {
    if (!value.empty()) {
        for (std::size_t index = 0; index < segments.size();) {
            Segment& segment = segments[index];
            // A segment that already has an attribute is not touched again, so when two attributes
            // share a value the one tried first keeps it. A segment shorter than the value cannot
            // contain it.
            if (!segment.fAttribID.fID.empty() || segment.fText.size() < value.size()) {
                ++index;
                continue;
            }
            const std::vector<std::wstring> parts = splitAroundValue(segment.fText, value);
            if (parts.empty()) {
                ++index;
            } else if (parts.size() == 1) {
                logMessageInCategory(DTP_POS, kLogDebug, kConvertCategory, "Found attribute value '%ls' (attrID='%ls')\n",
                                     value.c_str(), attribute.fAttribID.fID.c_str());
                // A single part means that the segment is the value itself, so it only needs the
                // attribute and no cut.
                segment.fAttribID = attribute.fAttribID;
                ++index;
            } else {
                std::vector<Segment> pieces;
                for (const std::wstring& part : parts) {
                    // Comparing is enough to tell the parts apart: text between two occurrences
                    // cannot equal the value, or it would have been found as an occurrence too.
                    if (part == value) {
                        logMessageInCategory(DTP_POS, kLogDebug, kConvertCategory,
                                             "Found attribute value '%ls' (attrID='%ls')\n", value.c_str(),
                                             attribute.fAttribID.fID.c_str());
                        pieces.push_back({part, attribute.fAttribID});
                    } else {
                        logMessageInCategory(DTP_POS, kLogDebug, kConvertCategory,
                                             "Found text range that doesn't yet have an attribute '%ls'\n",
                                             part.c_str());
                        pieces.push_back({part, dtpAttribID()});
                    }
                }
                segments.erase(segments.begin() + static_cast<std::ptrdiff_t>(index));
                segments.insert(segments.begin() + static_cast<std::ptrdiff_t>(index), pieces.begin(), pieces.end());
                // The new segments are not examined again for this value.
                index += pieces.size();
            }
        }
    }
    return std::all_of(segments.begin(), segments.end(),
                       [](const Segment& segment) { return !segment.fAttribID.fID.empty(); });
}

// The parts joined together give the text back, which the positions in convertToTemplate depend
// on. Empty parts are left out: "Box Box" cut around "Box" gives "Box", " " and "Box".
std::vector<std::wstring> dtpPageItemText::splitAroundValue(const std::wstring& text, const std::wstring& value) {
    std::vector<std::wstring> parts;
    if (value.empty())
        return parts;
    std::size_t index = 0;
    bool found = false;
    for (std::size_t at = text.find(value); at != std::wstring::npos; at = text.find(value, index)) {
        found = true;
        if (at > index)
            parts.push_back(text.substr(index, at - index));
        parts.push_back(value);
        index = at + value.size();
    }
    if (found && index < text.size())
        parts.push_back(text.substr(index));
    return parts;
}
