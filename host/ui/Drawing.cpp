/*
 * Answers what custom views ask of the host when they draw: theme colours, fixed-advance fonts,
 * shortened strings, pictures, image previews and chooser answers. Colours, fonts and the service
 * registry are added to the session object, while the PNG and JPEG import providers are classes
 * whose objects the registry creates on demand. Image files are decoded to 32-bit ARGB pixels,
 * which are either drawn through a port or sampled into a caller's RGB buffer. Colour overrides,
 * queued chooser answers and the wait cursor count are process-wide, so a change made in one place
 * is seen everywhere.
 */
#include "host/ui/Drawing.h"

#include "host/Commands.h"
#include "host/Environment.h"
#include "host/FactoryList.h"
#include "host/HostIDs.h"
#include "host/Session.h"
#include "host/Stream.h"
#include "host/graphics/GraphicsPort.h"
#include "host/graphics/ImageCodecs.h"
#include "host/text/TaggedText.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace host {

namespace {

// ---- theme ----

struct ThemeColor {
    std::int32_t index;
    IInterfaceColors::RealRGB rgb;
};
// Colour numbers the views use: page fill, panel background, outlines,
// frames and marked text, selection, selected text, normal text.
constexpr ThemeColor kTheme[] = {
    {0, {1.0, 1.0, 1.0}},  {3, {0.85, 0.85, 0.85}}, {9, {0.5, 0.5, 0.5}},  {12, {0.2, 0.2, 0.6}},
    {16, {0.2, 0.4, 0.8}}, {17, {1.0, 1.0, 1.0}},    {55, {0.0, 0.0, 0.0}},
    {14, {1.0, 0.9, 0.5}},  // highlighted labels
};

// Colours a test has changed, as when the user switches the theme.
std::map<std::int32_t, IInterfaceColors::RealRGB>& themeOverrides() {
    // Created on first use and not destroyed, so a ScopedInterfaceColor that ends during shutdown
    // can still reach it.
    static auto* o = new std::map<std::int32_t, IInterfaceColors::RealRGB>;
    return *o;
}

class InterfaceColorsImpl : public CPMUnknown<IInterfaceColors> {
public:
    using CPMUnknown::CPMUnknown;
    // Overrides are looked up first, so they win over the table and can also supply numbers the
    // table lacks.
    bool GetRealRGBColor(std::int32_t index, RealRGB& out) const override {
        const auto changed = themeOverrides().find(index);
        if (changed != themeOverrides().end()) {
            out = changed->second;
            return true;
        }
        for (const ThemeColor& c : kTheme)
            if (c.index == index) {
                out = c.rgb;
                return true;
            }
        out = {};
        return false;
    }
};

constexpr PMReal kInterfaceFontSize = 11;
class InterfaceFontsImpl : public CPMUnknown<IInterfaceFonts> {
public:
    using CPMUnknown::CPMUnknown;
    InterfaceFont GetFont(std::int32_t fontID) const override {
        // Every number but the emphasised one falls back to the normal font. The id returned is
        // that of the font really used, not the one asked for.
        const bool emphasised = fontID == kInterfaceEmphasisedFont;
        return {emphasised ? kInterfaceEmphasisedFont : kInterfaceNormalFont, kInterfaceFontSize, emphasised};
    }
    FontMetrics GetMetrics(std::int32_t fontID) const override {
        const PMReal size = GetFont(fontID).size;
        // Size 11 gives an ascent of 8.8 and a descent and leading of 2.2 each. DrawString repeats
        // these proportions as 0.8 for the ascent and 1.2 for the line height, so the two must
        // change together.
        return {0.8 * size, 0.2 * size, 0.2 * size};
    }
    void SelectFont(IGraphicsPort& port, std::int32_t fontID) const override {
        const InterfaceFont f = GetFont(fontID);
        port.selectmonofont(f.size, f.Advance());
    }
};

// ---- image providers ----

constexpr std::int64_t kMaxSourceBytes = 256LL * 1024 * 1024;

// The rest of the stream from where it stands; empty when it cannot be
// measured or is over the cap. The stream is left where it was.
std::vector<std::uint8_t> restOf(IPMStream* stream) {
    std::vector<std::uint8_t> bytes;
    if (!stream || !stream->IsReading()) return bytes;
    const std::int64_t pos = stream->GetPosition(), len = stream->GetLength();
    // The size is checked before anything is allocated. Position 10 in a stream of length 50
    // leaves 40 bytes to read.
    if (pos < 0 || len < pos || len - pos > kMaxSourceBytes) return bytes;
    bytes.resize(static_cast<std::size_t>(len - pos));
    if (!bytes.empty()) stream->XferBytes(bytes.data(), bytes.size());
    // A failed read discards the partial bytes, so callers see it as they see an empty stream. The
    // seek back runs in either case, which lets several providers probe the same stream in turn.
    if (!stream->IsGood()) bytes.clear();
    stream->Seek(pos);
    return bytes;
}

class ImageImportProvider : public CPMUnknown<IImportProvider> {
public:
    ImageImportProvider(Boss* boss, codecs::ImageFormat format) : CPMUnknown(boss), fFormat(format) {}
    // Needs both a matching signature and a readable header. The pixels are not decoded here, so a
    // full import answer does not prove that they can be.
    ImportAbility CanImportThisStream(IPMStream* stream) override {
        const std::vector<std::uint8_t> bytes = restOf(stream);
        codecs::ImageHeader header;
        std::string error;
        if (bytes.empty() || codecs::SniffFormat(bytes.data(), bytes.size()) != fFormat ||
            !codecs::ReadHeader(bytes.data(), bytes.size(), header, error))
            return kCannotImport;
        return kFullImport;
    }
    // Images come into documents through the import command.
    ErrorCode ImportThis(IDataBase*, IPMStream*, UIFlags, UIDRef*) override {
        ErrorUtils::PMSetGlobalErrorCode(kInvalidArgument);
        return kInvalidArgument;
    }

private:
    codecs::ImageFormat fFormat;
};
class PNGImportProvider : public ImageImportProvider {
public:
    explicit PNGImportProvider(Boss* boss) : ImageImportProvider(boss, codecs::ImageFormat::kPNG) {}
};
class JPEGImportProvider : public ImageImportProvider {
public:
    explicit JPEGImportProvider(Boss* boss) : ImageImportProvider(boss, codecs::ImageFormat::kJPEG) {}
};

// Both provider classes share this implementation. It does not compare the stream's format with
// the provider it was reached through; the codecs work from the bytes alone.
class ImportPreviewImpl : public CPMUnknown<IImportPreview> {
public:
    using CPMUnknown::CPMUnknown;
    bool Create24bitRGBPreview(std::uint8_t* buffer, std::int32_t width, std::int32_t height, IPMStream* stream) override {
        // Widened to 64 bits before multiplying, so that two large 32-bit sizes cannot overflow
        // and slip under the cap.
        if (!buffer || width <= 0 || height <= 0 || std::int64_t{width} * height > kMaxPreviewPixels) return false;
        std::vector<std::uint8_t> bytes = restOf(stream);
        codecs::ImageHeader header;
        std::string error;
        if (bytes.empty() || !codecs::ReadHeader(bytes.data(), bytes.size(), header, error)) return false;
        // Checked on the header, before any pixel is allocated.
        if (std::int64_t{header.width} * header.height > kMaxPreviewPixels) return false;
        codecs::ImagePixels pixels;
        // The decoded sizes, not the header's, drive the scaling below, so they are checked again
        // together with the number of pixels. The sampling loop indexes the pixels without further
        // checks.
        if (!codecs::Decode(bytes.data(), bytes.size(), pixels, error) || pixels.width <= 0 || pixels.height <= 0 ||
            pixels.argb.size() < static_cast<std::size_t>(pixels.width) * static_cast<std::size_t>(pixels.height))
            return false;
        // The smaller ratio makes both sides fit. An image of 400 x 200 in a buffer of 100 x 100
        // has ratios 0.25 and 0.5, so it is drawn at 100 x 50, with ox 0 and oy 25.
        const double scale = std::min(static_cast<double>(width) / pixels.width, static_cast<double>(height) / pixels.height);
        // Rounding can give 0 for a very thin image: 1000 x 1 scaled by 0.1 has a height of 0.1.
        // The clamp keeps at least one pixel, which also keeps the divisions by dw and dh valid,
        // and never exceeds the buffer.
        const auto dw = std::clamp<std::int32_t>(static_cast<std::int32_t>(std::lround(pixels.width * scale)), 1, width);
        const auto dh = std::clamp<std::int32_t>(static_cast<std::int32_t>(std::lround(pixels.height * scale)), 1, height);
        const std::int32_t ox = (width - dw) / 2, oy = (height - dh) / 2;
        for (std::int32_t y = 0; y < dh; ++y) {
            // Picks one source row without blending. With 200 source rows and dh 50, the last y of
            // 49 reads row 196; since y is below dh, the result stays below the image height.
            const std::int64_t sy = std::int64_t{y} * pixels.height / dh;
            std::uint8_t* row = buffer + (static_cast<std::size_t>(oy + y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(ox)) * 3;
            for (std::int32_t x = 0; x < dw; ++x) {
                const std::int64_t sx = std::int64_t{x} * pixels.width / dw;
                const std::uint32_t p = pixels.argb[static_cast<std::size_t>(sy * pixels.width + sx)];
                // The colour parts already carry the alpha, so only the background is weighted.
                // With alpha 128, red 128 over a background of 255 gives 128 + 255 * 127 / 255 =
                // 255.
                const std::uint32_t a = p >> 24;
                std::uint8_t* out = row + static_cast<std::size_t>(x) * 3;
                // Premultiplied over the background already in the buffer.
                out[0] = static_cast<std::uint8_t>(((p >> 16) & 0xFF) + out[0] * (255 - a) / 255);
                out[1] = static_cast<std::uint8_t>(((p >> 8) & 0xFF) + out[1] * (255 - a) / 255);
                out[2] = static_cast<std::uint8_t>((p & 0xFF) + out[2] * (255 - a) / 255);
            }
        }
        return true;
    }
};

// Makes each provider object when it is first asked for and hands out the same one afterwards. One
// reference per object stays with the registry until it is destroyed; each query adds one that the
// caller must release.
class ServiceRegistryImpl : public CPMUnknown<IK2ServiceRegistry> {
public:
    using CPMUnknown::CPMUnknown;
    ~ServiceRegistryImpl() override {
        for (auto& [cls, obj] : fMade) obj->Release();
    }
    int GetServiceProviderCount(std::uint32_t serviceID) const override {
        return static_cast<int>(BossTable::instance().services(serviceID).size());
    }
    IPMUnknown* QueryNthServiceProvider(std::uint32_t serviceID, int n) const override {
        // The index n follows the order of the class table's list, and an index outside it answers
        // null.
        const std::vector<ClassID> classes = BossTable::instance().services(serviceID);
        if (n < 0 || n >= static_cast<int>(classes.size())) return nullptr;
        const ClassID cls = classes[static_cast<std::size_t>(n)];
        auto it = fMade.find(cls);
        if (it == fMade.end()) {
            const auto& interfaces = BossTable::instance().interfaces(cls);
            if (interfaces.empty()) return nullptr;
            // The object is created through the first interface its class lists, so the caller has
            // to ask it for the interface it needs rather than cast the result.
            IPMUnknown* obj = CreateObject(cls, interfaces.front().iid);
            if (!obj) return nullptr;
            it = fMade.emplace(cls, obj).first;
        }
        it->second->AddRef();
        return it->second;
    }

private:
    // Mutable because objects are made inside const queries. The key is the class and not the
    // service, so a class registered for two services yields one shared object.
    mutable std::map<ClassID, IPMUnknown*> fMade;
};

// The numbers count up from the first, so a new entry in the middle would renumber those after it.
enum : std::uint32_t {
    kInterfaceColorsImpl = 0x13270,
    kInterfaceFontsImpl,
    kPNGImportProviderImpl,
    kJPEGImportProviderImpl,
    kImportPreviewImpl,
    kServiceRegistryImpl,
};
constexpr ClassID kPNGImportProviderBoss{0x13270};
constexpr ClassID kJPEGImportProviderBoss{0x13271};

CREATE_PMINTERFACE(InterfaceColorsImpl, kInterfaceColorsImpl);
CREATE_PMINTERFACE(InterfaceFontsImpl, kInterfaceFontsImpl);
CREATE_PMINTERFACE(PNGImportProvider, kPNGImportProviderImpl);
CREATE_PMINTERFACE(JPEGImportProvider, kJPEGImportProviderImpl);
CREATE_PMINTERFACE(ImportPreviewImpl, kImportPreviewImpl);
CREATE_PMINTERFACE(ServiceRegistryImpl, kServiceRegistryImpl);

constexpr InterfaceEntry use(PMIID iid, std::uint32_t impl) { return {iid, ImplementationID(impl)}; }
// Statics within one file are built from top to bottom, so these classes are registered before the
// services that name them.
const BossRegistration sDrawingProviders[] = {
    {kPNGImportProviderBoss, "kPNGImportProviderBoss", ClassID(),
     {use(IImportProvider::kDefaultIID, kPNGImportProviderImpl), use(kImportPreviewIID, kImportPreviewImpl)}},
    {kJPEGImportProviderBoss, "kJPEGImportProviderBoss", ClassID(),
     {use(IImportProvider::kDefaultIID, kJPEGImportProviderImpl), use(kImportPreviewIID, kImportPreviewImpl)}},
};
const ServiceRegistration sPNGService(kImportProviderService, kPNGImportProviderBoss);
const ServiceRegistration sJPEGService(kImportProviderService, kJPEGImportProviderBoss);
const AddInRegistration sDrawingAddIns[] = {
    {kSessionBoss, kInterfaceColorsIID, ImplementationID(kInterfaceColorsImpl)},
    {kSessionBoss, kInterfaceFontsIID, ImplementationID(kInterfaceFontsImpl)},
    {kSessionBoss, kServiceRegistryIID, ImplementationID(kServiceRegistryImpl)},
};
struct DrawingNames {
    DrawingNames() {
        auto& t = BossTable::instance();
        t.nameInterface(kInterfaceColorsIID, "IInterfaceColors");
        t.nameInterface(kInterfaceFontsIID, "IInterfaceFonts");
        t.nameInterface(kImportPreviewIID, "IImportPreview");
        t.nameInterface(kServiceRegistryIID, "IK2ServiceRegistry");
    }
} sDrawingNames;

// ---- choosers, keys, cursor ----

struct Queues {
    // Answers are used up from the front, in the order they were queued.
    std::vector<std::pair<bool, std::string>> answers;  // false: a cancel
    std::vector<ChooserQueue::Shown> log;
    int waitCursors = 0;
};
Queues& queues() {
    static auto* q = new Queues;
    return *q;
}

// Rows are read rowBytes apart, so padding at their ends is skipped, and the result is packed
// without gaps. Each pixel becomes opaque: bytes 0x10, 0x20, 0x30 give 0xFF102030.
std::vector<std::uint32_t> toARGB(const std::uint8_t* rgb, std::int32_t width, std::int32_t height, std::int32_t rowBytes) {
    std::vector<std::uint32_t> argb(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x) {
            const std::uint8_t* p = rgb + static_cast<std::size_t>(y) * static_cast<std::size_t>(rowBytes) + static_cast<std::size_t>(x) * 3;
            argb[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] =
                0xFF000000u | (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
        }
    return argb;
}

}  // namespace

namespace DrawStringUtils {
// Every character counts the same, so ten characters at size 11 measure 10 * 5.5 = 55.
PMReal StringWidth(const PMString& text, const InterfaceFont& font) {
    return text.GetWideString().CharCount() * font.Advance();
}
PMString ShortenWithEllipsis(const PMString& text, PMReal width, const InterfaceFont& font, std::int32_t) {
    // The small tolerance keeps a text whose width matches exactly from being cut because of
    // floating-point rounding. The same tolerance is used in the steps below, so that they agree.
    if (StringWidth(text, font) <= width + 1e-9) return text;
    const PMReal advance = font.Advance();
    if (advance <= 0 || 3 * advance > width + 1e-9) return PMString();
    // Counts the whole advances that fit and gives three of them to the dots. With advance 5.5 and
    // width 40, 7 fit, so 4 characters are kept and the result is 38.5 wide. The test above
    // ensures the count is not negative.
    const int keep = static_cast<int>((width + 1e-9) / advance) - 3;
    PMString out(text.GetWideString().Substring(0, keep));
    out.Append(WideString::FromUTF8("..."));
    return out;
}
void DrawString(IGraphicsPort& port, const PMString& text, const PMRect& box, const InterfaceFont& font,
                std::int32_t placement) {
    port.selectmonofont(font.size, font.Advance());
    const PMReal ascent = 0.8 * font.size, lineHeight = 1.2 * font.size;
    // The port takes a baseline, not a top edge. At size 11 in a box with top 0 and height 20, the
    // centred line of 13.2 starts at 3.4 and its baseline is at 12.2; other placements put the
    // baseline at 8.8.
    const PMReal baseline = placement == 5 ? box.top + (box.Height() - lineHeight) / 2 + ascent : box.top + ascent;
    port.showtext(box.left, baseline, text.GetUTF8String());
}
}  // namespace DrawStringUtils

namespace ImageRecords {
// The record only points at the pixels, so they must outlive it. The bounds are 16-bit, so width
// and height must not exceed 32767.
ImageRecord Make(std::int32_t width, std::int32_t height, std::uint8_t* pixels) {
    ImageRecord r;
    r.boundsRight = static_cast<std::int16_t>(width);
    r.boundsBottom = static_cast<std::int16_t>(height);
    r.baseAddr = pixels;
    r.byteWidth = width * 3;
    r.colorSpace = kImageColorSpaceRGB;
    r.bitsPerPixel = 24;
    return r;
}
bool Draw(IGraphicsPort& port, const ImageRecord& record, const PMMatrix& m) {
    const std::int32_t w = record.Width(), h = record.Height();
    // Width and height come from 16-bit bounds, so w * 3 cannot overflow. Rows may be longer than
    // the width needs but not shorter, or the conversion would read past their ends.
    if (!record.baseAddr || record.colorSpace != kImageColorSpaceRGB || record.bitsPerPixel != 24 || w <= 0 || h <= 0 ||
        record.byteWidth < w * 3)
        return false;
    const auto argb = toARGB(static_cast<const std::uint8_t*>(record.baseAddr), w, h, record.byteWidth);
    port.gsave();
    // A matrix the port refuses leaves its transform as it was: drawn
    // anyway, the image would show at its own size.
    const bool drawn = port.concat(m);
    if (drawn) port.drawimage(argb.data(), w, h, PMRect{0, 0, static_cast<PMReal>(w), static_cast<PMReal>(h)});
    // Restored even when the matrix was refused, so that each gsave has its match.
    port.grestore();
    return drawn;
}
}  // namespace ImageRecords

struct PNGArt::Impl {
    codecs::ImagePixels pixels;
};
PNGArt::PNGArt() : fImpl(std::make_unique<Impl>()) {}
// Defined here because the unique_ptr can destroy Impl only where the type is complete; in the
// header it is just declared.
PNGArt::~PNGArt() = default;
bool PNGArt::SetFile(const IDFile& file) {
    // Cleared first, so a failed load leaves no trace of the previous picture: width and height
    // are 0 and Draw does nothing.
    fImpl->pixels = {};
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!FileUtils::ReadFileBytes(file, bytes) || codecs::SniffFormat(bytes.data(), bytes.size()) != codecs::ImageFormat::kPNG)
        return false;
    if (!codecs::Decode(bytes.data(), bytes.size(), fImpl->pixels, error)) {
        // Decoding may have filled part of the result before it failed, so that is dropped too.
        fImpl->pixels = {};
        return false;
    }
    return true;
}
std::int32_t PNGArt::GetWidth() const { return fImpl->pixels.width; }
std::int32_t PNGArt::GetHeight() const { return fImpl->pixels.height; }
void PNGArt::Draw(IGraphicsPort& port, const PMMatrix& m) const {
    const auto& p = fImpl->pixels;
    if (p.width <= 0 || p.height <= 0) return;
    port.gsave();
    if (port.concat(m))  // as for an image record
        port.drawimage(p.argb.data(), p.width, p.height,
                       PMRect{0, 0, static_cast<PMReal>(p.width), static_cast<PMReal>(p.height)});
    port.grestore();
}

namespace ChooserQueue {
void QueuePath(const std::string& path) { queues().answers.emplace_back(true, path); }
void QueueCancel() { queues().answers.emplace_back(false, std::string()); }
// The wait cursor count lives in the same structure but is left alone, so TimesShown keeps
// counting across a Clear.
void Clear() {
    queues().answers.clear();
    queues().log.clear();
}
// This is the live log, not a copy. A later showing may move its entries and Clear removes them,
// so references to single entries should not be kept.
const std::vector<Shown>& Log() { return queues().log; }
}  // namespace ChooserQueue

// Only the extension is kept, for the log; the filters do not restrict which queued path is taken.
void SDKFileChooserBase::AddFilter(std::uint32_t, std::uint32_t, const PMString& extension, const PMString&) {
    fExtensions.push_back(extension.GetUTF8String());
}
void SDKFileChooserBase::ShowDialog() {
    Queues& q = queues();
    // Logged before an answer is looked for, so cancelled showings are recorded too.
    q.log.push_back({fKind, fDefaultName.GetUTF8String(), fExtensions});
    // The earlier choice is dropped first, so when a chooser is shown again and cancelled it does
    // not still report its old file.
    fChosen = false;
    fFile = IDFile();
    if (q.answers.empty()) return;
    // Copied, because the erase that follows destroys the queued entry.
    const auto answer = q.answers.front();
    q.answers.erase(q.answers.begin());
    if (!answer.first) return;
    fChosen = true;
    fFile = IDFile(answer.second);
}
PMString SDKFileChooserBase::GetPath() const { return PMString(fFile.GetPath(), PMString::kDontTranslateDuringCall); }

namespace ModifierKeys {
// One key state for the whole host: the environment's (never held in server mode).
bool IsShiftKeyPressed() { return host::IsShiftKeyPressed(); }
// The host:: qualifier is needed: without it the call would find this function itself and recurse.
void SetShiftKeyPressed(bool pressed) { host::SetShiftKeyPressed(pressed); }
}  // namespace ModifierKeys

// The count only grows; the destructor does not lower it, so it tells how many were shown and not
// how many are alive.
AcquireWaitCursor::AcquireWaitCursor() { ++queues().waitCursors; }
AcquireWaitCursor::~AcquireWaitCursor() = default;
int AcquireWaitCursor::TimesShown() { return queues().waitCursors; }

// Remembers whether an override existed as well as its value, because having none must be restored
// by erasing and not by writing a colour.
ScopedInterfaceColor::ScopedInterfaceColor(std::int32_t index, const IInterfaceColors::RealRGB& rgb) : fIndex(index) {
    auto& o = themeOverrides();
    const auto before = o.find(index);
    fHadBefore = before != o.end();
    if (fHadBefore) fBefore = before->second;
    o[index] = rgb;
}
// Scopes on the same number must end in reverse order of their start, as nested locals do;
// otherwise an older value would overwrite a newer one. With no earlier override, erasing lets the
// theme table answer again.
ScopedInterfaceColor::~ScopedInterfaceColor() {
    if (fHadBefore)
        themeOverrides()[fIndex] = fBefore;
    else
        themeOverrides().erase(fIndex);
}

}  // namespace host
