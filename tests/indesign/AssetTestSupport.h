// Graphic frames with page data and the test server's sample images as
// assets, for the asset helpers' tests.
#pragma once

#include "IndesignTestSupport.h"

#include "host/Layout.h"
#include "host/text/Utilities.h"
#include "host/text/XML.h"
#include "logic/data/dtpAssetDetail.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/indesign/plugin/inTOVALogicRegistry.h"
#include "logic/indesign/pageitems/inTOVAPageItemAssetHelper.h"
#include "logic/indesign/pageitems/inTOVAPageItemHelper.h"
#include "logic/place/dtpPlacedPosition.h"
#include "tests/support/TestPaths.h"

#include <fstream>
#include <iterator>

namespace indesigntest {

// Base fixture that builds a document database for each test. Its helpers form the path of a mount
// test: asset and frameData make the input, graphicFrame puts the record on a new frame, and
// imagesByObject, placeInFrame and dataOf read the result back from the document.
class AssetFrames : public HostBindingTest {
protected:
    void SetUp() override {
        HostBindingTest::SetUp();
        dtpLogAccess::reset();
        // The asset helper's file logs at debug because tests look for its messages with logged;
        // the rest of "logic" logs errors.
        startLog(rule("logic", "error") + rule("logic/indesign/pageitems/inTOVAPageItemAssetHelper.cpp", "debug") +
                 rule("inTOVADocumentHelper", "debug") +
                 rule("inTOVATablePageItemHelper", "debug") + rule("tablet", "debug"));
        inTOVALogicRegistry::ensureRegistered();
        db = host::DocumentBuilder().Spreads({1, 2}).Build();
        ASSERT_NE(db, nullptr);
    }

    // A file that cannot be opened gives an empty vector and no error, and the asset helper then
    // treats the asset as a missing image file. Check the file name here first when a mount
    // unexpectedly logs "image file not found".
    static std::vector<std::uint8_t> sampleBytes(const std::string& name) {
        std::ifstream in(testsupport::sourceDir() + "/testserver/catalogue/assets/" + name, std::ios::binary);
        return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // An asset object of the sample catalogue: the file's bytes under its
    // object ID and version.
    static dtpAssetDetail asset(const std::string& file, const std::wstring& id, const std::wstring& version = L"1") {
        dtpAssetDetail detail;
        // Widened character by character, which is right for plain ASCII names only.
        detail.fName = std::wstring(file.begin(), file.end());
        detail.fContent = sampleBytes(file);
        detail.fRefObject = dtpTOVAObjectRef(id, L"ASSET");
        detail.fRefObjectVersion = version;
        return detail;
    }
    // Page data of a frame that shows assets of one context and workspace.
    static dtpTOVAPageItemDataHolder frameData(std::int32_t option, double value = 100.0, bool across = true,
                                               double gap = 0.0) {
        dtpTOVAPageItemDataHolder data;
        data.setContextID(dtpContextID(L"ctx"));
        data.setWorkspaceID(dtpWorkspaceID(L"ws"));
        data.setAssetSize(option, &value);
        data.fMultipleAssetsAcross = across;
        data.fGap = gap;
        return data;
    }
    host::UIDRef graphicFrame(const host::PMRect& onPage, const dtpTOVAPageItemDataHolder& data, int page = 0) {
        const host::UIDRef frame(db, host::AddFrame(db, page, onPage));
        // mountAssets answers false for a frame whose page data cannot be reached, so the record
        // goes on as soon as the frame exists.
        inTOVAPageItemHelper(frame).setTOVAPageItemData(data);
        return frame;
    }
    // An image's place from the frame's top left corner (left, top, width, height).
    host::PMRect placeInFrame(const host::UIDRef& frame, host::UID image) const {
        host::InterfacePtr<host::IGeometryFacade> geometry(host::QueryUtils<host::IGeometryFacade>());
        const host::PMRect f = geometry->GetItemBounds(frame, 2, 0);
        const host::PMRect i = geometry->GetItemBounds(host::UIDRef(db, image), 1, 0);
        // The last two values are a width and a height, although PMRect names them right and
        // bottom. Read those fields directly; Width() on the result would subtract left from the
        // width.
        return host::PMRect{i.left - f.left, i.top - f.top, i.Width(), i.Height()};
    }
    static dtpTOVAPageItemDataHolder dataOf(const host::UIDRef& item) {
        return inTOVAPageItemHelper(item).getTOVAPageItemData();
    }
    // The frame's images by the object they show.
    std::map<std::wstring, host::UID> imagesByObject(const host::UIDRef& frame) const {
        // Two images of the same object would share a key and the later one would win, so tests
        // check the map's size before they use it.
        std::map<std::wstring, host::UID> found;
        for (host::UID image : inTOVAPageItemAssetHelper(frame).getDataLinkRefList())
            found[dataOf(host::UIDRef(db, image)).fRefObject.fObjectID] = image;
        return found;
    }
    bool logged(const std::string& text) { return outLog().find(text) != std::string::npos; }
    // Gives the item a place element of its own under the root, holding the record.
    void placeRecord(host::UID item, const dtpPlacedPosition& record) {
        host::InterfacePtr<host::IXMLUtils> xml(host::QueryUtils<host::IXMLUtils>());
        host::InterfacePtr<host::IXMLElementCommands> elements(host::QueryUtils<host::IXMLElementCommands>());
        // The tag is made on first use and its UID kept, so further records in the same test share
        // it.
        if (!placeTag.IsValid())
            elements->CreateTag(xml->GetTagList(db), host::WideString(L"TOVAPLACE"), host::kInvalidUID, &placeTag);
        host::XMLReference element;
        ASSERT_EQ(elements->CreateElement(placeTag, host::UIDRef(db, item), xml->GetRootElement(db), -1, &element),
                  host::kSuccess);
        // The element has to exist first, since the record is stored in it.
        ASSERT_TRUE(inTOVAPageItemHelper(host::UIDRef(db, item)).setPlaceDataHolder(record));
    }

    host::IDataBase* db = nullptr;
    host::UID placeTag;
};

}  // namespace indesigntest
