#include "ui/indesign/trees/inTOVAUIObjTypeIconCustomView.h"

#include "host/FactoryList.h"
#include "host/Files.h"
#include "host/LayoutCmds.h"
#include "host/Session.h"
#include "host/Stream.h"
#include "host/graphics/GraphicsPort.h"
#include "logic/core/dtpDataFolders.h"
#include "logic/core/dtpLog.h"
#include "logic/core/dtpTOVAStringUtils.h"
#include "logic/indesign/adapter/inTOVAStringUtils.h"
#include "ui/indesign/widgets/inTOVAObjectIconWidget.h"
#include "ui/indesign/widgets/inTOVAPageDrawing.h"
#include "ui/indesign/plugin/inTOVAUIImplIDs.h"
#include "ui/models/dtpTOVAIconUtils.h"

#include <openssl/evp.h>

#include <cstdio>
#include <cstring>

using namespace host;

namespace {

constexpr uint8_t kPNGSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
constexpr const char* kObjTypeIconCategory = "inTOVAUIObjTypeIconCustomView";

bool isPNG(const std::vector<uint8_t>& bytes)
{
    return bytes.size() > sizeof kPNGSignature && std::memcmp(bytes.data(), kPNGSignature, sizeof kPNGSignature) == 0;
}

}  // namespace

inTOVAUIObjTypeIconCustomView::inTOVAUIObjTypeIconCustomView(Boss* boss) : DVControlView(boss) {}

inTOVAUIObjTypeIconCustomView::~inTOVAUIObjTypeIconCustomView() = default;

void inTOVAUIObjTypeIconCustomView::Hilite()
{
    DVControlView::Hilite();
    fHighlighted = true;
}

void inTOVAUIObjTypeIconCustomView::Unhilite()
{
    DVControlView::Unhilite();
    fHighlighted = false;
}

std::wstring inTOVAUIObjTypeIconCustomView::pngCopyPath(const std::wstring& iconName)
{
    const std::string utf8 = dtpTOVAStringUtils::toUTF8(iconName);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    std::wstring hex;
    if (EVP_Digest(utf8.data(), utf8.size(), digest, &length, EVP_sha256(), nullptr) == 1) {
        for (unsigned int i = 0; i < length; ++i) {
            wchar_t pair[3];
            std::swprintf(pair, 3, L"%02x", digest[i]);
            hex += pair;
        }
    }
    return dtpDataFolders::getFilePath(dtpDataFolders::kTmp, L"icon-" + hex + L".png");
}

void inTOVAUIObjTypeIconCustomView::afterApplyToWidget()
{
    fPNGArt.reset();
    InterfacePtr<IStringData> stringData(this, IStringData::kDefaultIID);
    if (!stringData) {
        logSoftwareAssert(__FILE__, __LINE__, "afterApplyToWidget", "stringData");
        return;
    }
    const std::wstring name = PMStringToWString(stringData->Get());
    if (name.empty())
        return;
    auto* data = dynamic_cast<dtpTOVAIconUtils::dtpTOVAUIData*>(dtpTOVAIconUtils::getUIData(name));
    if (!data || data->fPixelsA || !isPNG(data->fBytes))
        return;
    const IDFile file(dtpTOVAStringUtils::toUTF8(pngCopyPath(name)));
    {
        std::unique_ptr<IPMStream> out = StreamUtil::CreateFileStreamWrite(file);
        if (!out) {
            logSoftwareAssert(__FILE__, __LINE__, "afterApplyToWidget", "stream");
            return;
        }
        out->XferBytes(data->fBytes.data(), data->fBytes.size());
        out->Close();
    }
    auto art = std::make_unique<PNGArt>();
    if (art->SetFile(file))
        fPNGArt = std::move(art);
}

bool inTOVAUIObjTypeIconCustomView::getPreview(const IInterfaceColors::RealRGB& normal,
                                               const IInterfaceColors::RealRGB& highlight)
{
    dtpTOVAIconUtils::dtpTOVAUIData* icon = nullptr;
    auto adopt = [this](dtpTOVAIconUtils::dtpTOVAUIData& entry) {
        fIconImage = ImageRecords::Make(entry.fWidth, entry.fHeight, entry.fPixelsA.get());
        fNormalPixels = entry.fPixelsA.get();
        fHighlightPixels = entry.fPixelsB.get();
    };
    if (dtpTOVAIconUtils::decodeIcon(fIconName, inTOVAPageDrawing::toIconColour(normal), inTOVAPageDrawing::toIconColour(highlight), icon)) {
        adopt(*icon);
        return true;
    }
    AcquireWaitCursor wait;
    auto* data = dynamic_cast<dtpTOVAIconUtils::dtpTOVAUIData*>(dtpTOVAIconUtils::getUIData(fIconName));
    if (!data || data->fBytes.empty())
        return false;
    if (data->fPixelsA) {
        adopt(*data);
        return true;
    }
    // Bytes no decoder of ours reads: a PNG picture made when the name was
    // applied draws them; anything else has nothing to draw.
    return fPNGArt != nullptr;
}

void inTOVAUIObjTypeIconCustomView::Draw(IGraphicsPort& port)
{
    port.gsave();
    InterfacePtr<IInterfaceColors> colours(GetExecutionContextSession(), kInterfaceColorsIID);
    InterfacePtr<IStringData> stringData(this, IStringData::kDefaultIID);
    if (!colours) {
        logSoftwareAssert(__FILE__, __LINE__, "Draw", "iInterfaceColors");
    } else if (!stringData) {
        logSoftwareAssert(__FILE__, __LINE__, "Draw", "stringData");
    } else {
        const PMRect frame = GetFrame();
        const PMRect rect{0, 0, frame.Width(), frame.Height()};
        fIconName = PMStringToWString(stringData->Get());
        IInterfaceColors::RealRGB highlight;
        IInterfaceColors::RealRGB normal;
        colours->GetRealRGBColor(16, highlight);
        colours->GetRealRGBColor(3, normal);
        bool shown = getPreview(normal, highlight);
        if (!shown) {
            fIconName = L"MissingIcon.gif";
            shown = getPreview(normal, highlight);
        }
        const IInterfaceColors::RealRGB& back = fHighlighted ? highlight : normal;
        port.setrgbcolor(back.red, back.green, back.blue);
        port.fillrect(rect);
        const int32_t cx = static_cast<int32_t>(rect.Width() / 2);
        const int32_t cy = static_cast<int32_t>(rect.Height() / 2);
        if (fPNGArt) {
            port.translate(cx - fPNGArt->GetWidth() / 2, cy - fPNGArt->GetHeight() / 2);
            fPNGArt->Draw(port);
        } else if (shown && !fIconName.empty() && fNormalPixels) {
            logMessageInCategory(DTP_POS, 5, kObjTypeIconCategory, "Draw - showing preview (%ls)\n", fIconName.c_str());
            const PMReal xo = rect.Width() / 2 - fIconImage.Width() / 2.0;
            const PMReal yo = rect.Height() / 2 - fIconImage.Height() / 2.0;
            port.translate(xo, yo);
            fIconImage.baseAddr = fHighlighted && fHighlightPixels ? fHighlightPixels : fNormalPixels;
            ImageRecords::Draw(port, fIconImage);
        } else {
            logMessageInCategory(DTP_POS, 5, kObjTypeIconCategory, "Draw - NO preview (%ls)\n", fIconName.c_str());
            inTOVAPageDrawing::drawRedDiagonal(port, rect);
        }
    }
    port.grestore();
}

void inTOVAObjectIconWidget::setIconName(const std::wstring& name)
{
    if (!isActive())
        return;
    InterfacePtr<IStringData> stringData(getControlView(), IStringData::kDefaultIID);
    if (!stringData) {
        logSoftwareAssert(__FILE__, __LINE__, "setIconName", "stringData");
        return;
    }
    stringData->Set(WStringToPMString(name));
    if (auto* view = dynamic_cast<inTOVAUIObjTypeIconCustomView*>(getControlView()))
        view->afterApplyToWidget();
    invalidate();
}

CREATE_PMINTERFACE(inTOVAUIObjTypeIconCustomView, inTOVAUIImpl::kObjTypeIconCustomView);
