// Drawing pages: paper, master items, visible layers, frames with their
// fills, strokes, images and composed text, and adornments; the adornment
// list and commands, frame types and the font manager.
#include "host/graphics/Render.h"

#include "host/BossImpl.h"
#include "host/Commands.h"
#include "host/FactoryList.h"
#include "host/LayoutModel.h"
#include "host/Session.h"
#include "host/Stream.h"
#include "host/graphics/GraphicsPort.h"
#include "host/graphics/GraphicsPrivate.h"
#include "host/graphics/Links.h"
#include "host/table/Table.h"
#include "host/text/TaggedText.h"
#include "host/text/TaggedTextIDs.h"
#include "host/text/Text.h"
#include "host/text/TextIDs.h"

#include <cmath>
#include <map>
#include <memory>

namespace host {

namespace graphics {
namespace {

using model::Get;

// Channels run from 0 to 1. The default is black, which the stroke code relies on when it resets a
// colour with {}.
struct RGB {
    PMReal r = 0, g = 0, b = 0;
};

// A swatch as RGB at a tint; false for "None" (paint nothing).
bool swatchColour(IDataBase* db, UID swatch, PMReal tint, RGB& out) {
    auto s = Get<ISwatch>(db, swatch);
    // A UID that is no swatch counts as "paint nothing", the same as "None".
    if (!s) return false;
    if (s->GetName() == PMString("None", PMString::kDontTranslateDuringCall)) return false;
    const auto& cmyk = s->GetColor();
    // "Paper", and any colour with fewer than four components, becomes plain white whatever the
    // tint. The size test also guards the cmyk[3] access below.
    if (s->GetName() == PMString("Paper", PMString::kDontTranslateDuringCall) || cmyk.size() < 4) {
        out = {1, 1, 1};
        return true;
    }
    const PMReal t = std::clamp(tint, 0.0, 100.0) / 100.0;
    // The tint scales both the ink and the black, and the two are multiplied as layers. With cyan
    // 100, black 20 and tint 50, t is 0.5 and red is (1 - 0.5) * (1 - 0.1) = 0.45; with no black
    // it would be 0.5.
    auto channel = [&](PMReal c) { return (1 - t * c / 100) * (1 - t * cmyk[3] / 100); };
    out = {channel(cmyk[0]), channel(cmyk[1]), channel(cmyk[2])};
    return true;
}

// Items of these kinds draw nothing but their children. Spline frames are not among them, because
// Frame draws its own contents inside a clip.
bool isContainer(IDataBase* db, UID item) {
    return model::IsA(db, item, kGroupItemBoss) || model::IsA(db, item, kMultiStateObjectBoss) ||
           model::IsA(db, item, kButtonBoss) || model::IsA(db, item, kAppearanceItemBoss);
}

// Encodes one code point in one to four bytes, the lead byte telling how many follow. U+20AC takes
// the three-byte branch: 0xE0 | 2, 0x80 | 0x02, 0x80 | 0x2C, which is E2 82 AC.
std::string utf8(char32_t cp) {
    std::string out;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

bool invisible(char16_t ch) {
    // These characters leave no mark but keep their composed width. Low surrogates are included
    // because DrawRun encodes the whole pair when it meets the high half.
    return ch < 0x20 || ch == kTextChar_Space || ch == kTextChar_ZeroSpaceNoBreak ||
           ch == kTextChar_ObjectReplacementCharacter || (ch >= 0xDC00 && ch <= 0xDFFF);
}

// A run of composed text in the line's space (origin on the baseline),
// glyph by glyph at the composed positions; an automatic page number shows
// `pageNumber`, placed in the room it was composed in as its paragraph is
// aligned.
void DrawRun(IGraphicsPort& port, IDataBase* db, const ITextModel& story, const WaxRun& run,
             std::u16string_view pageNumber) {
    // Size and fill are read at the run's first character and used for the whole run.
    const PMReal size = story.GetAttribute(run.textStart, kTextAttrPointSize).number;
    // Written as a negated comparison so that a size that is not a number is turned away along
    // with zero and negative ones.
    if (!(size > 0)) return;
    RGB c;
    const std::u16string swatch = story.GetAttribute(run.textStart, kTextAttrFillSwatch).text;
    // Without a swatch name the text stays black. A swatch that is "None" or cannot be found
    // leaves the run undrawn.
    if (!swatch.empty() && !swatchColour(db, TextUtils::FindSwatch(db, PMString(WideString(swatch))), 100, c)) return;
    port.setrgbcolor(c.r, c.g, c.b);
    // The advance of half the size is the composer's own metric, the one FontInstanceImpl measures
    // with.
    if (!port.selectmonofont(size, 0.5 * size)) return;  // too small or too large to make a face of
    const std::u16string text = story.GetText(run.textStart, run.span);
    // The run's visible characters with their composed positions, drawn in one call.
    std::string chars;
    std::vector<PMReal> xs;
    PMReal x = run.x;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t ch = text[i];
        if (ch == kTextChar_PageNumber && i < run.glyphWidths.size()) {
            // The number is placed in the width composed for its marker. At size 12, "12" is 12
            // wide; in a room of 30 it starts 18 to the right when right-aligned, 9 when centred
            // and 0 otherwise. If the number is wider than the room, the offset is negative and it
            // extends to the left.
            const PMReal room = run.glyphWidths[i], width = 0.5 * size * static_cast<PMReal>(pageNumber.size());
            const auto align = static_cast<std::int32_t>(story.GetAttribute(run.textStart + std::int32_t(i), kTextAttrAlignment).number);
            PMReal at = x + (align == kAlignRight ? room - width : align == kAlignCenter ? (room - width) / 2 : 0);
            for (char16_t digit : pageNumber) {
                chars += utf8(digit);
                xs.push_back(at);
                at += 0.5 * size;
            }
        } else if (!invisible(ch)) {
            char32_t cp = ch;
            // Joins a surrogate pair. For D83D DE00: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The
            // low half is skipped as invisible on the next turn, so only one glyph comes out.
            if (ch >= 0xD800 && ch <= 0xDBFF && i + 1 < text.size())
                cp = 0x10000 + ((char32_t(ch) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00);
            chars += utf8(cp);
            xs.push_back(x);
        }
        // The position moves on for invisible characters as well, otherwise the words after a
        // space would close up. Widths are indexed by UTF-16 unit, and a unit without a width adds
        // nothing.
        if (i < run.glyphWidths.size()) x += run.glyphWidths[i];
    }
    // `xs` has one entry per glyph while `chars` may have several bytes for each, so the count
    // passed is that of `xs`.
    if (!xs.empty()) port.showglyphs(chars, xs.data(), xs.size(), 0);
}

// Draws page items recursively: Item applies the transform and picks the drawing by kind, and
// Children, Frame and Text call Item again for what they hold. Each gsave has its grestore on
// every path, so the port comes back as it was. The painter keeps references to the port and the
// options, which must outlive it, and an image cache that lasts as long as it does.
class Painter {
public:
    Painter(IGraphicsPort& port, const RenderOptions& options) : fPort(port), fOptions(options) {}

    // An item and its children; the port in the item's parent space.
    void Item(IDataBase* db, UID item, const PMMatrix& innerToParent) {
        fPort.gsave();
        // An item that cannot be drawn through its transform (a damaged
        // document's frame scaled to nothing) is left out with what it holds;
        // the port stays usable for the items after it.
        if (!fPort.concat(innerToParent)) {
            fPort.grestore();
            return;
        }
        // Containers are tested first and images before splines, so an item is drawn by the first
        // kind that fits. Anything else shows only its adornments and link.
        if (isContainer(db, item)) {
            Children(db, item);
        } else if (Get<IImageData>(db, item)) {
            Image(db, item);
        } else if (model::IsA(db, item, kSplineItemBoss)) {
            Frame(db, item);
        }
        // Comes after the content, so adornments lie on top of it, and still under the item's
        // transform, so they draw in the item's own coordinates.
        Adornments(db, item);
        if (fOptions.linkAnnotations)
            if (auto behavior = Get<IBehaviorData>(db, item))
                LinkAnnotation(Get<IGeometry>(db, item)->GetBoundingBox(), behavior->Get().url);
        fPort.grestore();
    }

    void Children(IDataBase* db, UID item) {
        auto h = Get<IHierarchy>(db, item);
        if (!h) return;
        // A multi-state object or button shows its active state only.
        UID active;
        // For an item without an appearance list `active` stays invalid, and any appearance child
        // is then skipped by the test below.
        if (auto states = Get<IAppearanceList>(db, item)) active = states->GetStateItem(states->GetActiveStateID());
        for (UID child : h->GetChildren()) {
            if (!LayoutUtils::IsPageItem(UIDRef(db, child))) continue;
            if (model::IsA(db, child, kAppearanceItemBoss) && child != active) continue;
            // Children are placed relative to their parent, because the port already carries the
            // parent's transform.
            Item(db, child, Geometry::InnerToParentMatrix(UIDRef(db, child)));
        }
    }

    // Master items are drawn onto this page; none: every item on its own.
    void SetShownPage(UID page) { fShownPage = page; }
    // The page an item is drawn on.
    UID ShownPage(IDataBase* db, UID item) const {
        // While master items are drawn this is the page that receives them, so an automatic page
        // number shows that page and not the master page.
        return fShownPage.IsValid() ? fShownPage : LayoutUtils::GetPageOf(UIDRef(db, item));
    }

    // Where the item meets the area drawn: only such items are painted.
    static bool Meets(const PMRect& a, const PMRect& b) {
        // Edges count as meeting: a rectangle ending at 100 meets one starting at 100. A
        // coordinate that is not a number fails the comparison, so such an item is left out.
        return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
    }

private:
    // Paints in the order fill, clipped contents, stroke. The stroke comes after the clip is
    // undone, since half of its width lies outside the box and would be cut off.
    void Frame(IDataBase* db, UID frame) {
        const PMRect box = Get<IGeometry>(db, frame)->GetBoundingBox();
        RGB c;
        if (auto fill = Get<IFillData>(db, frame); fill && swatchColour(db, fill->GetSwatchUID(), fill->GetTint(), c)) {
            fPort.setrgbcolor(c.r, c.g, c.b);
            fPort.fillrect(box);
        }
        // Frames clip what they hold.
        fPort.gsave();
        fPort.cliprect(box);
        auto h = Get<IHierarchy>(db, frame);
        for (UID child : h->GetChildren()) {
            // Only image children are drawn at this point; text and tables follow from the story.
            if (Get<IImageData>(db, child)) Item(db, child, Geometry::InnerToParentMatrix(UIDRef(db, child)));
        }
        // A valid multi-column UID marks a text frame. The tables are drawn after the text, in the
        // same inner space and under the same clip.
        if (TextUtils::GetMultiColumnOf(UIDRef(db, frame)).IsValid()) {
            Text(db, frame);
            Renderer::DrawTableFrames(fPort, UIDRef(db, frame), ShownPage(db, frame));
        }
        fPort.grestore();
        if (auto stroke = Get<IStrokeData>(db, frame); stroke && stroke->Get().weight > 0) {
            const StrokeSpec& s = stroke->Get();
            // No swatch at all means black and also clears the colour left by the fill. A swatch
            // that gives no colour, such as "None", means no stroke.
            if (!s.swatch.IsValid()) c = {};
            if (s.swatch.IsValid() && !swatchColour(db, s.swatch, 100, c)) return;
            fPort.setrgbcolor(c.r, c.g, c.b);
            fPort.setlinewidth(s.weight);
            fPort.newpath();
            fPort.rectanglepath(box);
            fPort.stroke();
        }
    }

    void Image(IDataBase* db, UID image) {
        // The pixels are fitted to the item's bounding box; its transform is already on the port.
        const PMRect box = Get<IGeometry>(db, image)->GetBoundingBox();
        const ImageInfo& info = Get<IImageData>(db, image)->Get();
        std::string key;
        const codecs::ImagePixels* pixels = Pixels(db, image, info, key);
        if (pixels) {
            fPort.drawimage(pixels->argb.data(), pixels->width, pixels->height, box, key);
            return;
        }
        // A missing or unreadable file: a grey box with a cross.
        fPort.setgray(0.8);
        fPort.fillrect(box);
        fPort.setgray(0.4);
        fPort.setlinewidth(0.5);
        fPort.newpath();
        fPort.moveto(box.left, box.top);
        fPort.lineto(box.right, box.bottom);
        fPort.moveto(box.right, box.top);
        fPort.lineto(box.left, box.bottom);
        fPort.stroke();
    }

    // The decoded pixels of the image's file, once per file and resolution;
    // `key` names them.
    const codecs::ImagePixels* Pixels(IDataBase* db, UID image, const ImageInfo& info, std::string& key) {
        IDFile file(info.path);
        // The path stored with the image is the fallback. When the image has exactly one link, the
        // link's file takes its place, so a relinked image shows the new file.
        if (const UID link = LinkUtils::LinkOf(UIDRef(db, image)); link.IsValid()) {
            InterfacePtr<ILinkFileUtils> files(QueryUtils<ILinkFileUtils>());
            if (files) files->GetLinkFile(UIDRef(db, link), file);
        }
        // The suffix keeps full and reduced pixels of one file apart, both in this cache and for
        // the port, which is given the same key.
        key = file.GetPath() + (fOptions.fullResolutionImages ? "" : "#low");
        auto it = fImages.find(key);
        // A failed read is remembered too, as a null entry, so a missing file used twenty times is
        // tried once per painter.
        if (it != fImages.end()) return it->second.get();
        std::unique_ptr<codecs::ImagePixels> pixels;
        std::vector<std::uint8_t> bytes;
        std::string error;
        auto decoded = std::make_unique<codecs::ImagePixels>();
        // Files above 512 MiB (536,870,912 bytes) are not meant to be loaded. When reading or
        // decoding fails, `pixels` stays null and Image draws the crossed box.
        if (ReadCapped(file, bytes, 512LL * 1024 * 1024) &&
            codecs::Decode(bytes.data(), bytes.size(), *decoded, error, fOptions.fullResolutionImages ? 1 : 4))
            pixels = std::move(decoded);
        // The map owns the pixels through a pointer, so the returned address stays valid when
        // later images are added.
        return (fImages[key] = std::move(pixels)).get();
    }

    // The composed lines of the frame's columns, glyph by glyph.
    void Text(IDataBase* db, UID frame) {
        const UIDRef storyRef = TextUtils::GetStoryOf(UIDRef(db, frame));
        InterfacePtr<ITextModel> story(storyRef, kTextModelIID);
        auto mc = Get<IMultiColumnTextFrame>(db, TextUtils::GetMultiColumnOf(UIDRef(db, frame)));
        if (!story || !mc) return;
        const std::vector<UID> columns = mc->GetColumns();
        // Line matrices lead to the pasteboard, but the port is already in the frame's inner
        // space. Following them with this inverse brings the lines back into the frame.
        const PMMatrix toInner = Geometry::InnerToPasteboardMatrix(UIDRef(db, frame)).Inverse();
        const auto& lines = story->GetWaxLines();
        const std::u16string pageNumber = TextUtils::PageNumberText(db, ShownPage(db, frame));
        for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
            const WaxLine& line = lines[static_cast<std::size_t>(i)];
            // A story can run through several frames, so only lines composed in one of this
            // frame's columns are drawn here.
            if (std::find(columns.begin(), columns.end(), line.column) == columns.end()) continue;
            fPort.gsave();
            // A matrix the port refuses drops this line alone; the grestore below still runs and
            // the next line is drawn as usual.
            if (fPort.concat(story->GetWaxLineMatrix(i).Then(toInner))) {
                for (const WaxRun& run : line.runs) {
                    Run(db, *story, run, pageNumber);
                    if (fOptions.linkAnnotations) RunLinks(db, *story, line, run);
                }
            }
            fPort.grestore();
        }
        // Items anchored in the frame's stretch of text, such as inline frames. The drawable frame
        // is the first child of the owned item, and an owned item without children is passed over.
        for (UID owned : story->GetOwnedItems(mc->GetTextStart(), mc->GetTextSpan())) {
            auto h = Get<IHierarchy>(db, owned);
            if (!h || h->GetChildCount() == 0) continue;
            const UIDRef inlineFrame(db, h->GetChildUID(0));
            Item(db, inlineFrame.GetUID(), Geometry::InnerToPasteboardMatrix(inlineFrame).Then(toInner));
        }
    }

    void Run(IDataBase* db, const ITextModel& story, const WaxRun& run, std::u16string_view pageNumber) {
        DrawRun(fPort, db, story, run, pageNumber);
    }

    // Each stretch of the run that belongs to one hyperlink, as a link area
    // the height of the line, in the line's space (origin on the baseline).
    void RunLinks(IDataBase* db, const ITextModel& story, const WaxLine& line, const WaxRun& run) {
        // Converts the line's pasteboard extent to one relative to the baseline. With top 100,
        // baseline 110 and height 14 the area runs from -10 to 4.
        const PMReal top = line.top - line.baseline, bottom = top + line.height;
        PMReal x = run.x, from = x;
        std::uint32_t current = 0;
        // Closes the stretch that began at `from`. Hyperlink 0 means plain text, and a stretch
        // without width gives no area.
        auto flush = [&](PMReal to) {
            if (current != 0 && to > from) LinkAnnotation(PMRect{from, top, to, bottom}, HyperlinkURL(db, UID(current)));
        };
        for (std::int32_t i = 0; i < run.span; ++i) {
            const std::uint32_t link =
                TaggedText::HyperlinkOf(story.GetAttribute(run.textStart + i, kTextAttrHyperlink).number).Get();
            // With widths of 6 from x = 0 and hyperlinks 0, 0, 7, 7, the change at the third
            // character flushes nothing and sets `from` to 12; the flush after the loop then makes
            // the area from 12 to 24.
            if (link != current) {
                flush(x);
                current = link;
                from = x;
            }
            if (static_cast<std::size_t>(i) < run.glyphWidths.size()) x += run.glyphWidths[static_cast<std::size_t>(i)];
        }
        // The last stretch has no change after it, so it is closed here. A hyperlink that goes on
        // into the next run gets a second area there.
        flush(x);
    }

    static PMString HyperlinkURL(IDataBase* db, UID hyperlink) {
        auto link = Get<IHyperlink>(db, hyperlink);
        // A hyperlink or destination that no longer exists gives an empty address, which
        // LinkAnnotation then ignores.
        if (!link) return {};
        auto destination = Get<IHyperlinkDestination>(db, link->GetDestinationUID());
        return destination ? PMString(destination->GetURL()) : PMString();
    }

    void Adornments(IDataBase* db, UID item) {
        auto list = Get<IAdornmentList>(db, item);
        if (!list) return;
        // Lives on the stack for the duration of the loop, so an adornment must not keep the
        // pointer it is given.
        GraphicsData gd{&fPort, UIDRef(db, item)};
        for (int i = 0; i < list->GetCount(); ++i) {
            // A new shape object is made for each drawing, in the order of the list, so later
            // adornments lie over earlier ones.
            InterfacePtr<IAdornmentShape> shape(static_cast<IAdornmentShape*>(CreateObject(list->GetNth(i), kAdornmentShapeIID)));
            if (!shape) continue;  // its plug-in is not loaded
            // Each adornment has its own saved state, so a colour or transform it sets does not
            // carry over to the next.
            fPort.gsave();
            shape->DrawAdornment(UIDRef(db, item), shape->GetDrawOrderBits(), &gd, fOptions.flags);
            fPort.grestore();
        }
    }

    // Both button addresses and text hyperlinks pass through this filter. The prefixes are
    // compared as written, case included.
    void LinkAnnotation(const PMRect& area, const PMString& url) {
        const std::string uri = url.GetUTF8String();
        // Only web and mail addresses become live links in the file.
        if (!(uri.starts_with("http://") || uri.starts_with("https://") || uri.starts_with("mailto:"))) return;
        fPort.linkannotation(area, uri);
    }


    IGraphicsPort& fPort;
    const RenderOptions& fOptions;
    // Invalid except while DrawSpreadArea is drawing a master's items.
    UID fShownPage;
    // Keyed by path and resolution; a null value stands for a file that could not be read.
    std::map<std::string, std::unique_ptr<codecs::ImagePixels>> fImages;
};

// The items of one spread (or master spread) on the visible layers, with
// the port mapping the spread's pasteboard space.
void drawLayers(Painter& painter, IDataBase* db, UID spread, const PMRect& area) {
    auto h = Get<IHierarchy>(db, spread);
    if (!h) return;
    // The spread's children are its layers, and each refers to a document layer whose visibility
    // decides. Layers and items are painted in child order, so later ones cover earlier ones.
    for (UID spreadLayer : h->GetChildren()) {
        auto sl = Get<ISpreadLayer>(db, spreadLayer);
        auto layer = sl ? Get<IDocumentLayer>(db, sl->GetDocLayerUID()) : InterfacePtr<IDocumentLayer>();
        if (!layer || !layer->IsContentLayer() || !layer->IsVisible()) continue;
        for (UID item : Get<IHierarchy>(db, spreadLayer)->GetChildren()) {
            const UIDRef ref(db, item);
            // The bounds are those on the item's own spread, so for a master spread `area` must be
            // given in the master's pasteboard space.
            if (!LayoutUtils::IsPageItem(ref) || !Painter::Meets(Geometry::GetBoundsInPasteboard(ref), area)) continue;
            painter.Item(db, item, Geometry::InnerToPasteboardMatrix(ref));
        }
    }
}


// A cell's composed text, clipped to the cell as a fixed row oversets it.
void DrawCellText(IGraphicsPort& port, IDataBase* db, const ITextModel& story, const ITableFrame& part,
                  const GridAddress& at, const PMRect& area, std::u16string_view pageNumber) {
    PMPoint origin;
    std::vector<WaxLine> lines;
    // Nothing is drawn when the part has no composed lines to give for this cell.
    if (!part.GetCellLines(at, &origin, &lines)) return;
    port.gsave();
    port.cliprect(area);
    for (const WaxLine& line : lines) {
        port.gsave();
        // Moves the origin to the line's baseline, where DrawRun expects it. With the cell's
        // origin at (10, 20), a line at x 2 and baseline 9 starts at (12, 29).
        if (port.concat(PMMatrix::Translation(origin.x + line.x, origin.y + line.baseline)))
            for (const WaxRun& run : line.runs) DrawRun(port, db, story, run, pageNumber);
        port.grestore();
    }
    port.grestore();
}

// One part of a table in the part's own coordinates: cell fills first, then
// the cells' text, then each cell's strokes, so a neighbour's fill never
// covers a stroke.
void DrawTablePart(IGraphicsPort& port, IDataBase* db, const ITableModel& table, const ITableFrame& part,
                   std::u16string_view pageNumber) {
    // Collected once, with their areas, so that the three passes below go over the same cells in
    // the same order.
    std::vector<std::pair<GridAddress, PMRect>> cells;
    for (std::int32_t row : part.GetRows()) {
        // Column -1 lies before the first cell, so the search begins with the row's first one. It
        // ends when the next cell is in another row or there is none.
        for (GridAddress at = table.NextCell({row, -1}); at.IsValid() && at.row == row; at = table.NextCell(at)) {
            PMRect area;
            if (part.GetCellArea(at, &area)) cells.emplace_back(at, area);
        }
    }
    RGB c;
    for (const auto& [at, area] : cells) {
        // The swatch's UID is stored as the attribute's number, hence the cast.
        const UID fill(static_cast<std::uint32_t>(table.GetCellAttribute(at, kCellAttrFillSwatch).number));
        if (fill.IsValid() && swatchColour(db, fill, table.GetCellAttribute(at, kCellAttrFillTint).number, c)) {
            port.setrgbcolor(c.r, c.g, c.b);
            port.fillrect(area);
        }
    }
    if (InterfacePtr<ITextModel> story(table.GetStoryRef(), kTextModelIID); story)
        for (const auto& [at, area] : cells) DrawCellText(port, db, *story, part, at, area, pageNumber);
    for (const auto& [at, area] : cells) {
        // Every cell draws all four of its sides, so an edge shared by two cells can be drawn
        // twice, the later cell's stroke lying on top.
        for (TableSide side : {kLeftSide, kRightSide, kTopSide, kBottomSide}) {
            const PMReal weight = table.GetCellAttribute(at, StrokeAttr(side, kStrokeWeight)).number;
            if (!(weight > 0)) continue;
            const UID colour(static_cast<std::uint32_t>(table.GetCellAttribute(at, StrokeAttr(side, kStrokeColor)).number));
            c = {};  // no swatch: black
            if (colour.IsValid() &&
                !swatchColour(db, colour, table.GetCellAttribute(at, StrokeAttr(side, kStrokeTint)).number, c))
                continue;  // "None"
            const bool vertical = side == kLeftSide || side == kRightSide;
            // The line starts at the near end of the chosen side. The right side goes from (right,
            // top) to (right, bottom), the bottom side from (left, bottom) to (right, bottom).
            const PMReal x = side == kRightSide ? area.right : area.left;
            const PMReal y = side == kBottomSide ? area.bottom : area.top;
            port.setrgbcolor(c.r, c.g, c.b);
            port.setlinewidth(weight);
            port.newpath();
            port.moveto(x, y);
            port.lineto(vertical ? x : area.right, vertical ? area.bottom : y);
            port.stroke();
        }
    }
}
}  // namespace
}  // namespace graphics

void Renderer::DrawSpreadArea(IGraphicsPort& port, const UIDRef& spread, const PMRect& area, const RenderOptions& options) {
    using graphics::Painter;
    IDataBase* db = spread.GetDataBase();
    auto s = model::Get<ISpread>(db, spread.GetUID());
    if (!s) return;
    // One painter serves the masters and the spread's own items, so an image used in both is
    // decoded once. Each call of DrawSpreadArea starts with an empty cache.
    Painter painter(port, options);
    // First comes each page's paper with its master items, and only after all pages the spread's
    // own items, so a later page's paper cannot cover an item that reaches across from its
    // neighbour.
    for (UID page : s->GetPages()) {
        const UIDRef pageRef(db, page);
        const PMRect paper = Geometry::GetBoundsInPasteboard(pageRef);
        if (!Painter::Meets(paper, area)) continue;
        port.gsave();
        port.setrgbcolor(1, 1, 1);
        port.fillrect(paper);
        // Master items are cut at the edge of the paper, which keeps them from running into the
        // facing page.
        port.cliprect(paper);
        // The master's items lie under the page, moved from the master page onto it.
        auto master = model::Get<IMasterPage>(db, page);
        const UID masterPage = master ? master->GetMasterPageUID() : kInvalidUID;
        if (masterPage.IsValid()) {
            const UIDRef mp(db, masterPage);
            port.gsave();
            // Goes from the master's pasteboard into the master page and out through the real
            // page. For unrotated pages with the master page at x 0 and this page at x 612, a
            // master item at x 10 appears at x 622.
            const PMMatrix masterToPage =
                Geometry::InnerToPasteboardMatrix(mp).Inverse().Then(Geometry::InnerToPasteboardMatrix(pageRef));
            if (port.concat(masterToPage)) {
                painter.SetShownPage(page);
                graphics::drawLayers(painter, db, master->GetMasterSpreadUID(), Geometry::GetBoundsInPasteboard(mp));
                // Reset so that the spread's own items, drawn further down, go back to the page
                // they lie on.
                painter.SetShownPage(kInvalidUID);
            }
            port.grestore();
        }
        port.grestore();
    }
    // Runs outside the page clips, so items that cross from one page to the next, or lie beside
    // the pages, are drawn whole within the caller's clip.
    graphics::drawLayers(painter, db, spread.GetUID(), area);
}

void Renderer::DrawPage(IGraphicsPort& port, const UIDRef& page, const RenderOptions& options) {
    const PMRect bounds = Geometry::GetBoundsInPasteboard(page);
    port.gsave();
    // A page whose bounds are not finite (a damaged document's) draws nothing.
    if (port.concat(PMMatrix::Translation(-bounds.left, -bounds.top))) {
        port.cliprect(bounds);
        // The whole spread is drawn for this one page. `bounds` leaves out what lies elsewhere,
        // and the clip cuts items that reach over the edge.
        DrawSpreadArea(port, UIDRef(page.GetDataBase(), LayoutUtils::GetSpreadOf(page)), bounds, options);
    }
    port.grestore();
}

// The port must already be in the frame's inner space, as it is when Frame calls this.
void Renderer::DrawTableFrames(IGraphicsPort& port, const UIDRef& frame, UID shownPage) {
    IDataBase* db = frame.GetDataBase();
    auto columns = model::Get<IMultiColumnTextFrame>(db, TextUtils::GetMultiColumnOf(frame));
    InterfacePtr<ITableList> tables(TextUtils::GetStoryOf(frame));
    if (!columns || !tables) return;
    const std::vector<UID> mine = columns->GetColumns();
    const PMMatrix toInner = Geometry::InnerToPasteboardMatrix(frame).Inverse();
    const std::u16string pageNumber =
        TextUtils::PageNumberText(db, shownPage.IsValid() ? shownPage : LayoutUtils::GetPageOf(frame));
    for (UID table : tables->GetTables()) {
        InterfacePtr<ITableModel> model(UIDRef(db, table));
        InterfacePtr<ITableLayout> layout(UIDRef(db, table));
        if (!model || !layout) continue;
        for (int i = 0; i < layout->GetPartCount(); ++i) {
            InterfacePtr<ITableFrame> part(UIDRef(db, layout->GetNthFrame(i)));
            // A table that runs over several frames has a part in each. Only valid parts whose
            // text frame is one of this frame's columns are drawn.
            if (!part || !part->IsValid() || std::find(mine.begin(), mine.end(), part->GetTextFrameUID()) == mine.end())
                continue;
            port.gsave();
            if (port.concat(part->GetInnerToPasteboard().Then(toInner)))
                graphics::DrawTablePart(port, db, *model, *part, pageNumber);
            port.grestore();
        }
    }
}

namespace graphics {
namespace {

// Holds each class once, in the order of adding, which is also the order in which Painter draws
// them.
class AdornmentListImpl : public CPMUnknown<IAdornmentList> {
public:
    using CPMUnknown::CPMUnknown;
    int GetCount() const override { return static_cast<int>(fClasses.size()); }
    // Uses at(), so an index out of range throws; callers stay below GetCount.
    ClassID GetNth(int index) const override { return fClasses.at(static_cast<std::size_t>(index)); }
    bool Has(ClassID cls) const override { return std::find(fClasses.begin(), fClasses.end(), cls) != fClasses.end(); }
    void Add(ClassID cls) override {
        // Adding a class already present, like removing an absent one below, returns before
        // PreDirty and so does not mark the item as changed.
        if (Has(cls)) return;
        PreDirty();
        fClasses.push_back(cls);
    }
    void Remove(ClassID cls) override {
        if (!Has(cls)) return;
        PreDirty();
        std::erase(fClasses, cls);
    }
    void ReadWrite(IPMStream& s, ImplementationID) override {
        auto n = static_cast<std::int32_t>(fClasses.size());
        s.XferCount(n, 4);
        // When reading, the count has just arrived, and the list must be given that many entries
        // for the loop below to fill.
        if (s.IsReading()) fClasses.assign(static_cast<std::size_t>(n), ClassID());
        for (auto& c : fClasses) s.XferID(c);
    }

private:
    std::vector<ClassID> fClasses;
};

// Answers a code for the kind of item: 4 for a group, 5 for a multi-state object or button, 2 for
// an image or graphic frame, 3 for a text frame, 1 for another spline frame and 0 for everything
// else.
class FrameTypeImpl : public CPMUnknown<IFrameType> {
public:
    using CPMUnknown::CPMUnknown;
    std::int32_t GetFrameType() const override {
        IDataBase* db = fBoss->fDataBase;
        const UID uid = fBoss->fUID;
        if (!db || model::IsA(db, uid, kAppearanceItemBoss)) return 0;
        if (model::IsA(db, uid, kGroupItemBoss)) return 4;
        if (model::IsA(db, uid, kMultiStateObjectBoss) || model::IsA(db, uid, kButtonBoss)) return 5;
        if (Get<IImageData>(db, uid)) return 2;
        if (!model::IsA(db, uid, kSplineItemBoss)) return 0;
        // Tested before the content type, so a frame that has text columns answers 3 even if its
        // content type says graphic.
        if (TextUtils::GetMultiColumnOf(UIDRef(db, uid)).IsValid()) return 3;
        auto content = Get<IGraphicFrameData>(db, uid);
        return content && content->GetContentType() == IGraphicFrameData::kGraphic ? 2 : 1;
    }
};

// The composer's metrics: advance 0.5 x size, leading 1.2 x size.
class FontInstanceImpl : public CPMUnknown<IFontInstance> {
public:
    using CPMUnknown::CPMUnknown;
    void SetSize(PMReal size) override { fSize = size; }
    PMReal GetSize() const override { return fSize; }
    // At size 12, ten characters measure 60 wide and 14.4 high. Empty text has neither width nor
    // height.
    void MeasureWText(const WideString& text, PMReal& width, PMReal& height) const override {
        width = 0.5 * fSize * static_cast<PMReal>(text.CharCount());
        height = text.CharCount() ? 1.2 * fSize : 0;
    }

private:
    PMReal fSize = 12;
};

class PMFontImpl : public CPMUnknown<IPMFont> {
public:
    using CPMUnknown::CPMUnknown;
    PMString GetFontName() const override { return PMString("DejaVu Sans Mono", PMString::kDontTranslateDuringCall); }
    // The ascent of 0.96 and the descent of 0.24 add up to the height of 1.2 times the size, the
    // same factor as in MeasureWText; change them together.
    PMReal GetAscent(PMReal size) const override { return 0.96 * size; }
    PMReal GetDescent(PMReal size) const override { return 0.24 * size; }
    PMReal GetHeight(PMReal size) const override { return 1.2 * size; }
    IFontInstance* QueryFontInstance(const PMMatrix& m) const override {
        auto* instance = static_cast<IFontInstance*>(CreateObject(kFontInstanceBoss, kFontInstanceIID));
        // The size is the length of the matrix's second row, so rotation does not change it: (0,
        // 12) and (-12, 0) both give 12.
        if (instance) instance->SetSize(std::hypot(m.c, m.d));
        return instance;
    }
};

class FontMgrImpl : public CPMUnknown<IFontMgr> {
public:
    using CPMUnknown::CPMUnknown;
    IPMFont* QueryDefaultFont() const override {
        return static_cast<IPMFont*>(CreateObject(kPMFontBoss, kPMFontIID));
    }
};

// Shared by the add and remove commands. The class must be defined in both cases, and the loop
// stops at the first item without an adornment list, after the items before it have been changed.
bool adornmentsChange(GCtx& c, bool add) {
    IDataBase* db = c.items.GetDataBase();
    if (!db || c.items.IsEmpty() || !BossTable::instance().isDefined(c.spec.adornment))
        return Fail(kInvalidArgument, "adornments need page items and a defined class");
    for (UID item : c.items.UIDs()) {
        auto list = Get<IAdornmentList>(db, item);
        if (!list) return Fail(kInvalidArgument, "not a page item");
        add ? list->Add(c.spec.adornment) : list->Remove(c.spec.adornment);
    }
    return true;
}

using namespace graphicsimpl;
// The one persistent implementation here, since the adornment list is stored with its page item;
// the frame type is worked out when asked, and the font objects store nothing in the document.
CREATE_PERSIST_PMINTERFACE(AdornmentListImpl, kAdornmentListImpl);
CREATE_PMINTERFACE(FrameTypeImpl, kFrameTypeImpl);
CREATE_PMINTERFACE(FontMgrImpl, kFontMgrImpl);
CREATE_PMINTERFACE(PMFontImpl, kPMFontImpl);
CREATE_PMINTERFACE(FontInstanceImpl, kFontInstanceImpl);
const BossRegistration sFontClasses[] = {
    {kFontInstanceBoss, "kFontInstanceBoss", ClassID(), {{kFontInstanceIID, ImplementationID(kFontInstanceImpl)}}},
    {kPMFontBoss, "kPMFontBoss", ClassID(), {{kPMFontIID, ImplementationID(kPMFontImpl)}}},
};
const AddInRegistration sRenderAddIns[] = {
    {kPageItemBoss, kAdornmentListIID, ImplementationID(kAdornmentListImpl)},
    {kPageItemBoss, kFrameTypeIID, ImplementationID(kFrameTypeImpl)},
    {kSessionBoss, kFontMgrIID, ImplementationID(kFontMgrImpl)},
};

}  // namespace

bool DoAddAdornment(GCtx& c) { return adornmentsChange(c, true); }
bool DoRemoveAdornment(GCtx& c) { return adornmentsChange(c, false); }

}  // namespace graphics

ErrorCode AdornmentCmds::Add(const UIDList& items, ClassID adornment) {
    GraphicsCmdSpec spec;
    spec.adornment = adornment;
    return GraphicsCmds::Run(kAddAdornmentCmdBoss, items, spec);
}

ErrorCode AdornmentCmds::Remove(const UIDList& items, ClassID adornment) {
    GraphicsCmdSpec spec;
    spec.adornment = adornment;
    return GraphicsCmds::Run(kRemoveAdornmentCmdBoss, items, spec);
}

}  // namespace host
