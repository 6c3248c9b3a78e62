// Drawing services for custom views: the theme's interface colours and
// fonts by number, font metrics, strings shortened with an ellipsis, 24-bit
// RGB image records, PNG pictures, the image import providers with their
// previews (service 0x7301), the service registry, choosers answered from a
// queue, the shift key and the wait cursor.
#pragma once

#include "host/Files.h"
#include "host/Object.h"
#include "host/Strings.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace host {

class IGraphicsPort;
class IPMStream;

// The theme: colour numbers and their RGB (documented in host/README.md).
inline constexpr PMIID kInterfaceColorsIID{0x2203};
class IInterfaceColors : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kInterfaceColorsIID;
    struct RealRGB {
        PMReal red = 0, green = 0, blue = 0;
    };
    // Unknown numbers answer black and false.
    virtual bool GetRealRGBColor(std::int32_t index, RealRGB& out) const = 0;
};

// Interface fonts: 0x107 normal, 0x108 emphasised. Every glyph advances
// 0.5 x size; ascent 0.8, descent 0.2 and leading 0.2 x size.
inline constexpr PMIID kInterfaceFontsIID{0x154};
inline constexpr std::int32_t kInterfaceNormalFont = 0x107;
inline constexpr std::int32_t kInterfaceEmphasisedFont = 0x108;
struct InterfaceFont {
    std::int32_t id = 0;
    PMReal size = 0;
    bool bold = false;
    PMReal Advance() const { return 0.5 * size; }
};
struct FontMetrics {
    PMReal ascent = 0, descent = 0, leading = 0;
};
class IInterfaceFonts : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kInterfaceFontsIID;
    // Unknown numbers answer the normal font.
    virtual InterfaceFont GetFont(std::int32_t fontID) const = 0;
    virtual FontMetrics GetMetrics(std::int32_t fontID) const = 0;
    // Makes the font the port's current one.
    virtual void SelectFont(IGraphicsPort& port, std::int32_t fontID) const = 0;
};

namespace DrawStringUtils {
inline constexpr std::int32_t kEllipsisStyleEnd = 10;
// The text cut so that it and "..." fit `width` (the whole text when it
// fits; "" when not even the ellipsis fits).
PMString ShortenWithEllipsis(const PMString& text, PMReal width, const InterfaceFont& font,
                             std::int32_t style = kEllipsisStyleEnd);
PMReal StringWidth(const PMString& text, const InterfaceFont& font);
// Draws the text in the rectangle with the font; placement 5 centres it
// vertically on the left, others put it at the top left.
void DrawString(IGraphicsPort& port, const PMString& text, const PMRect& box, const InterfaceFont& font,
                std::int32_t placement = 5);
}  // namespace DrawStringUtils

// A 24-bit RGB picture in memory, for drawing through the port.
struct ImageRecord {
    std::int16_t boundsLeft = 0, boundsTop = 0, boundsRight = 0, boundsBottom = 0;
    void* baseAddr = nullptr;
    std::int32_t byteWidth = 0;  // bytes per row, at least width x 3
    std::int16_t colorSpace = 0;  // 1 RGB
    std::int16_t bitsPerPixel = 0;  // 24
    std::int32_t decodeArray = 0, colorTab = 0, alpha = 0, flags = 0;
    std::int32_t Width() const { return boundsRight - boundsLeft; }
    std::int32_t Height() const { return boundsBottom - boundsTop; }
};
inline constexpr std::int16_t kImageColorSpaceRGB = 1;
namespace ImageRecords {
// A record of width x height over `pixels` (rows of width x 3 bytes).
ImageRecord Make(std::int32_t width, std::int32_t height, std::uint8_t* pixels);
// Draws the record at the port's origin through `m`; a record that is not
// RGB at 24 bits, has no pixels or rows shorter than its width, or a matrix
// the port cannot draw through, draws nothing and answers false.
bool Draw(IGraphicsPort& port, const ImageRecord& record, const PMMatrix& m = {});
}  // namespace ImageRecords

// A PNG file's picture.
class PNGArt {
public:
    PNGArt();
    ~PNGArt();
    PNGArt(const PNGArt&) = delete;
    PNGArt& operator=(const PNGArt&) = delete;
    // Reads the file; false (nothing to draw) when it is no PNG within the caps.
    bool SetFile(const IDFile& file);
    std::int32_t GetWidth() const;
    std::int32_t GetHeight() const;
    void Draw(IGraphicsPort& port, const PMMatrix& m = {}) const;

private:
    struct Impl;
    std::unique_ptr<Impl> fImpl;
};

// Import providers of the host (service kImportProviderService, interface
// 0x7301) that read images offer a preview.
inline constexpr std::uint32_t kImportProviderService = 0x7301;
inline constexpr PMIID kImportPreviewIID{0x730e};
// A preview is made only of an image of at most this many pixels, into a
// buffer of at most as many.
inline constexpr std::int64_t kMaxPreviewPixels = 16LL * 1024 * 1024;
class IImportPreview : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kImportPreviewIID;
    // Draws the stream's image scaled to fit width x height (keeping its
    // proportions, centred) into `buffer` (rows of width x 3 bytes, already
    // filled with the background). Writes nothing outside width x height x 3
    // bytes; false for a damaged image, one over the caps or a bad size.
    virtual bool Create24bitRGBPreview(std::uint8_t* buffer, std::int32_t width, std::int32_t height,
                                       IPMStream* stream) = 0;
};

// The service registry (session object, 0x120).
inline constexpr PMIID kServiceRegistryIID{0x120};
class IK2ServiceRegistry : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kServiceRegistryIID;
    virtual int GetServiceProviderCount(std::uint32_t serviceID) const = 0;
    // The n-th provider's object, with a reference taken.
    virtual IPMUnknown* QueryNthServiceProvider(std::uint32_t serviceID, int n) const = 0;
};

// File and folder choosers: each showing takes the next queued answer
// (a path, or a cancel); with none queued it is cancelled. Every showing is
// recorded.
namespace ChooserQueue {
void QueuePath(const std::string& path);
void QueueCancel();
void Clear();
struct Shown {
    std::string kind;  // "save", "open", "folder", "document"
    std::string defaultName;
    std::vector<std::string> extensions;
};
const std::vector<Shown>& Log();
}  // namespace ChooserQueue
class SDKFileChooserBase {
public:
    virtual ~SDKFileChooserBase() = default;
    void SetFilename(const PMString& name) { fDefaultName = name; }
    void SetTitle(const PMString& title) { fTitle = title; }
    void AddFilter(std::uint32_t macType, std::uint32_t creator, const PMString& extension, const PMString& description);
    // Takes the queued answer.
    void ShowDialog();
    bool IsChosen() const { return fChosen; }
    IDFile GetIDFile() const { return fFile; }
    PMString GetPath() const;

protected:
    explicit SDKFileChooserBase(const char* kind) : fKind(kind) {}

private:
    const char* fKind;
    PMString fDefaultName, fTitle;
    std::vector<std::string> fExtensions;
    bool fChosen = false;
    IDFile fFile;
};
class SDKFileSaveChooser : public SDKFileChooserBase {
public:
    SDKFileSaveChooser() : SDKFileChooserBase("save") {}
};
class SDKFileOpenChooser : public SDKFileChooserBase {
public:
    SDKFileOpenChooser() : SDKFileChooserBase("open") {}
};
class SDKFolderChooser : public SDKFileChooserBase {
public:
    SDKFolderChooser() : SDKFileChooserBase("folder") {}
};
class SDKDocumentChooser : public SDKFileChooserBase {
public:
    SDKDocumentChooser() : SDKFileChooserBase("document") {}
};

namespace ModifierKeys {
bool IsShiftKeyPressed();
void SetShiftKeyPressed(bool pressed);
}  // namespace ModifierKeys

// The wait cursor while an object of this lives; counted for tests.
class AcquireWaitCursor {
public:
    AcquireWaitCursor();
    ~AcquireWaitCursor();
    AcquireWaitCursor(const AcquireWaitCursor&) = delete;
    AcquireWaitCursor& operator=(const AcquireWaitCursor&) = delete;
    static int TimesShown();
};

// Changes one interface colour while in scope, as a theme switch does.
class ScopedInterfaceColor {
public:
    ScopedInterfaceColor(std::int32_t index, const IInterfaceColors::RealRGB& rgb);
    ~ScopedInterfaceColor();
    ScopedInterfaceColor(const ScopedInterfaceColor&) = delete;
    ScopedInterfaceColor& operator=(const ScopedInterfaceColor&) = delete;

private:
    std::int32_t fIndex;
    bool fHadBefore = false;
    IInterfaceColors::RealRGB fBefore;
};

}  // namespace host
