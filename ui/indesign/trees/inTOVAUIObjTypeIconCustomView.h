// The custom view of the small object icons beside server objects: draws
// the facade's icon named in the view's string data, decoded on the
// panel's background and on the highlight colour; PNG icons are drawn from
// a copy in the temporary folder, and bytes that are no GIF through the
// host's image readers.
#pragma once

#include "host/text/XferBytes.h"
#include "host/ui/Drawing.h"
#include "host/ui/Widgets.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// An icon's bytes (not owned) as a byte source for the host's read streams.
class VecCharXfer : public host::IXferBytes {
public:
    explicit VecCharXfer(const std::vector<uint8_t>& bytes) : fBytes(bytes) {}

    // Up to `count` bytes from the position on.
    uint32_t Read(void* buffer, uint32_t count) override;
    uint32_t Write(void*, uint32_t) override { return 0; }
    // A position past the end, or before the start, becomes the end;
    // an unknown `from` keeps it.
    uint32_t Seek(int32_t offset, SeekFrom from) override;
    void Flush() override {}
    StreamState GetStreamState() override;
    void SetEndOfStream() override;

private:
    const std::vector<uint8_t>& fBytes;
    int64_t fPosition = 0;
};

class inTOVAUIObjTypeIconCustomView : public host::DVControlView {
public:
    explicit inTOVAUIObjTypeIconCustomView(host::Boss* boss);
    ~inTOVAUIObjTypeIconCustomView() override;

    void Draw(host::IGraphicsPort& port) override;
    void Hilite() override;
    void Unhilite() override;
    // After a new name was stored: prepares the PNG picture of a PNG icon.
    void afterApplyToWidget();
    // Fills the image record for the current name; true when there is
    // something to draw.
    bool getPreview(const host::IInterfaceColors::RealRGB& normal, const host::IInterfaceColors::RealRGB& highlight);

    // The temporary copy of a PNG icon: named by a digest of the icon
    // name, so a name from the server never leaves the folder.
    static std::wstring pngCopyPath(const std::wstring& iconName);

private:
    std::wstring fIconName;
    host::ImageRecord fIconImage;
    uint8_t* fNormalPixels = nullptr;
    uint8_t* fHighlightPixels = nullptr;
    bool fHighlighted = false;
    std::unique_ptr<host::PNGArt> fPNGArt;
};
