// Icons of server object types and the built-in images, cached by the
// facade and decoded from GIF into two RGB buffers, one per background
// colour, so that transparent pixels blend with a selected and an unselected
// row alike. PNG images stay bytes; the views decode them through the host.
#pragma once

#include "ui/models/dtpUIDBFacade.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class dtpTOVAIconUtils {
public:
    // 16-bit components; a pixel takes the low byte of each.
    struct Colour {
        uint16_t fRed = 0;
        uint16_t fGreen = 0;
        uint16_t fBlue = 0;
    };

    class dtpTOVAUIData : public dtpUIDBFacade::UIData {
    public:
        using UIData::UIData;
        ~dtpTOVAUIData() override;

        // width x height x 3 bytes, rows top to bottom; null until decoded.
        std::unique_ptr<uint8_t[]> fPixelsA;
        std::unique_ptr<uint8_t[]> fPixelsB;
        int fWidth = 0;
        int fHeight = 0;
    };

    class dtpTOVAUIDataFactory : public dtpUIDBFacade::UIDataFactory {
    public:
        dtpUIDBFacade::UIData* create(const std::vector<uint8_t>& bytes) override;
    };

    // The largest side a decoded image may have.
    static constexpr int kMaxSide = 1024;

    static dtpUIDBFacade::UIData* getUIData(const std::wstring& name);
    // True with out set when the named image is a GIF with an image; the
    // pixels of the first decoding are kept, whatever the colours of later ones.
    static bool decodeIcon(const std::wstring& name, const Colour& colourA, const Colour& colourB,
                           dtpTOVAUIData*& out);
    static bool getNoImageIcon(const Colour& colour, dtpTOVAUIData*& out);
    // New buffers (cleared) unless the size is the entry's already.
    static void setSize(dtpTOVAUIData& entry, int width, int height);
    // Decodes the entry's bytes into its buffers: the reader behind decodeIcon.
    static bool decodeGIF(dtpTOVAUIData& entry, const Colour& colourA, const Colour& colourB);
};
