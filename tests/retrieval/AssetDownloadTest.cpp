#include "logic/core/dtpTOVAStringUtils.h"
#include "logic/core/dtpDataFolders.h"
#include "logic/server/dtpExportProcess.h"
#include "logic/server/dtpObjectRetrievalConversion.h"
#include "logic/soap/ObjectRetrievalWSDetails.h"
#include "logic/soap/ObjectRetrievalWSValues.h"
#include "tests/server/ServerTestSupport.h"
#include "tests/support/TestPaths.h"

#include <chrono>
#include <deque>
#include <fstream>
#include <iterator>
#include <thread>

using namespace dtpObjectRetrievalConversion;

namespace {

std::vector<uint8_t> catalogueFile(const std::string& name)
{
    std::ifstream in(testsupport::sourceDir() + "/testserver/catalogue/assets/" + name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class AssetDownload : public servertest::LiveServerTest {
protected:
    obj__AssetDetail* downloadable(const std::string& id)
    {
        obj__AssetDetail* asset = &fAssets.emplace_back();
        asset->refObjectID = id;
        asset->refObjectTypeID = "Asset";
        asset->needsDownload = &fTrue;
        return asset;
    }
    dtpAssetDetail convert(obj__AssetDetail* asset)
    {
        return convertAssetDetail(asset, dtpContextID(L"EN"), dtpWorkspaceID(L"Main"), false);
    }

    std::deque<obj__AssetDetail> fAssets;
    bool fTrue = true;
};

class RecordedAssetDownload : public AssetDownload {
protected:
    RecordedAssetDownload() { fLogRules = rule("commsState", "msgrecord"); }
};

} // namespace

TEST_F(AssetDownload, MarkedAssetsAreFetchedAndErrorPagesAreNotContent)
{
    connect(httpServer());
    obj__AssetDetail* mower = downloadable("AS-MOWER");
    std::string announced = "2048";
    mower->sizeString = &announced;
    const dtpAssetDetail converted = convert(mower);
    EXPECT_EQ(converted.fContent, catalogueFile("mower.jpg"));
    EXPECT_EQ(count("assetdownload"), 1);
    const testsupport::LoggedRequest request = sHttp->lastRequest("assetdownload");
    EXPECT_NE(request.body.find("AS-MOWER"), std::string::npos);
    EXPECT_NE(request.body.find("name=\"contextID\""), std::string::npos);

    // An absurd size announced by the server reserves nothing unusual.
    std::string huge = "999999999999999";
    mower->sizeString = &huge;
    EXPECT_EQ(convert(mower).fContent, catalogueFile("mower.jpg"));

    // An error page is never an asset.
    ASSERT_TRUE(sHttp->answerStatus("assetdownload", 500, "<html>broken</html>"));
    EXPECT_TRUE(convert(mower).fContent.empty());

    // Not connected: nothing is sent, the content is empty.
    resetConnection();
    static unsigned char inline_[] = {'x'};
    mower->content.resize(1);
    mower->content[0].__ptr = inline_;
    mower->content[0].__size = 1;
    EXPECT_TRUE(convert(mower).fContent.empty());
    EXPECT_EQ(count("assetdownload"), 3);
}

TEST_F(RecordedAssetDownload, RecordingWritesInConversionOrderAndPlaybackReadsWithoutNetwork)
{
    connect(httpServer());
    // An object whose attribute refers to one asset and which has two more:
    // the attribute's asset is converted first.
    obj__ObjectDetail detail;
    std::string id = "P-1", type = "Product", context = "EN", workspace = "Main";
    detail.status = "OK";
    detail.objectID = &id;
    detail.objectType = &type;
    detail.contextID = &context;
    detail.workspaceID = &workspace;
    obj__AttributeValue image;
    image.attribID = "Image";
    image.assetReferences = {downloadable("AS-SAW")};
    detail.attributes = {&image};
    detail.assets = {downloadable("AS-MOWER"), downloadable("AS-DRILL")};

    const dtpObjectDetail recorded = convertObjectDetail(&detail);
    EXPECT_EQ(count("assetdownload"), 3);
    const std::string comms = dtpTOVAStringUtils::toUTF8(dtpDataFolders::getFolder(dtpDataFolders::kComms));
    const std::vector<std::string> expected = {"saw.png", "mower.jpg", "drill.png"};
    for (size_t i = 0; i < expected.size(); ++i) {
        const std::string file = read(comms + "asset" + std::to_string(i + 1));
        EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.end()), catalogueFile(expected[i])) << expected[i];
    }
    ASSERT_EQ(recorded.fAssets.size(), 2u);
    EXPECT_EQ(recorded.fAttributeValues.at(0).fAssets.at(0).fContent, catalogueFile("saw.png"));

    // Playback: the same conversion reads the files in the same order.
    resetConnection();
    dtpLog::getInstance().startPlayback(comms);
    const dtpObjectDetail played = convertObjectDetail(&detail);
    dtpLog::getInstance().stopPlayback();
    EXPECT_EQ(count("assetdownload"), 3);
    EXPECT_EQ(played.fAttributeValues.at(0).fAssets.at(0).fContent, catalogueFile("saw.png"));
    EXPECT_EQ(played.fAssets.at(0).fContent, catalogueFile("mower.jpg"));
    EXPECT_EQ(played.fAssets.at(1).fContent, catalogueFile("drill.png"));
}

TEST_F(RecordedAssetDownload, DocumentDownloadIsRecordedEvenWhenTheServerFails)
{
    connect(httpServer());
    ASSERT_TRUE(sHttp->answerStatus("documentdownload", 500, "<html>error</html>", 1));
    EXPECT_TRUE(dtpExportProcess::downloadFile("42").empty());
    const std::string comms = dtpTOVAStringUtils::toUTF8(dtpDataFolders::getFolder(dtpDataFolders::kComms));
    EXPECT_TRUE(std::filesystem::exists(comms + "file_download1"));
    EXPECT_EQ(read(comms + "file_download1"), "");
    EXPECT_EQ(dtpLog::getInstance().fDownloadCounter, 2u);
}

// Downloads in a row go over one kept connection, each with the credentials
// of the connection current then; one the server closed while idle is
// replaced and the download succeeds.
TEST_F(AssetDownload, DownloadsInARowShareOneConnection)
{
    const auto closeIdleConnections = [] {
        ASSERT_EQ(sHttp->control("POST", "/connections/close").status, 200);
        // Until the close has reached this side.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    };
    closeIdleConnections();  // none kept from earlier tests
    ASSERT_TRUE(sHttp->reset());
    connect(httpServer());
    obj__AssetDetail* mower = downloadable("AS-MOWER");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(convert(mower).fContent, catalogueFile("mower.jpg")) << "download " << i;
    EXPECT_EQ(count("assetdownload"), 3);
    EXPECT_EQ(sHttp->connections(), 1);

    // An unknown user's download carries that user, not the last one's.
    connect(httpServer(), L"intruder", "guess");
    EXPECT_TRUE(convert(mower).fContent.empty());
    EXPECT_EQ(sHttp->lastRequest("assetdownload").user, "intruder");
    EXPECT_FALSE(sHttp->lastRequest("assetdownload").credentialsValid);

    connect(httpServer());
    closeIdleConnections();
    const int before = sHttp->connections();
    EXPECT_EQ(convert(mower).fContent, catalogueFile("mower.jpg"));
    EXPECT_EQ(sHttp->lastRequest("assetdownload").user, "demo");
    EXPECT_EQ(sHttp->connections(), before + 1);
}

// A TLS connection is never kept: one verified under a CA file that has
// changed since would otherwise serve the next download unchecked.
TEST_F(AssetDownload, HttpsDownloadsEachVerifyANewConnection)
{
    ASSERT_TRUE(sHttps->reset());
    connect(httpsServer());
    obj__AssetDetail* mower = downloadable("AS-MOWER");
    const int before = sHttps->connections();
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(convert(mower).fContent, catalogueFile("mower.jpg")) << "download " << i;
    EXPECT_EQ(sHttps->connections(), before + 2);
}
