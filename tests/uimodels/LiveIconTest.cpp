// Icons as the TOVA test server delivers them: a user type with a GIF of its
// own and one naming a built-in image. The logic plug-in's command facade is
// stood in for by the fake, which hands on what the object type service read.
#include "tests/server/ServerTestSupport.h"

#include "host/Session.h"
#include "logic/server/dtpObjectTypeInterface.h"
#include "tests/uimodels/FakeLogicCmd.h"
#include "ui/models/dtpTOVAIconUtils.h"

namespace {

class LiveIcons : public servertest::LiveServerTest {
protected:
    void SetUp() override
    {
        LiveServerTest::SetUp();
        connect(httpsServer());
        host::SessionOptions options;
        options.processFolder = fRoot;
        options.homeFolder = fPlatform.fHome;
        host::Session::Start(options);
        installFakeLogic();
        fakeLogic().fConnected = true;
        fFacadeScope = std::make_unique<dtpScopedUIDBFacade>(fFacade);
    }
    void TearDown() override
    {
        fFacadeScope.reset();
        removeFakeLogic();
        host::Session::Stop();
        LiveServerTest::TearDown();
    }
    void serve(const std::wstring& userType)
    {
        fakeLogic().fObjectTypes[userType] = dtpObjectTypeInterface::instance().getObjectTypeList({userType}, false);
    }

    dtpUIDBFacade fFacade;
    std::unique_ptr<dtpScopedUIDBFacade> fFacadeScope;
};

TEST_F(LiveIcons, AServerGIFDecodesAndAStandardNameSharesTheBuiltInImage)
{
    serve(L"UT-GADGET");
    serve(L"UT-STANDARD");
    dtpTOVAIconUtils::dtpTOVAUIData* gadget = nullptr;
    ASSERT_TRUE(dtpTOVAIconUtils::decodeIcon(L"UT-GADGET", {7, 8, 9}, {1, 2, 3}, gadget));
    ASSERT_EQ(gadget->fWidth, 16);
    ASSERT_EQ(gadget->fHeight, 16);
    auto pixel = [&](const uint8_t* buffer, int x, int y) {
        const uint8_t* p = buffer + (y * 16 + x) * 3;
        return std::vector<int>{p[0], p[1], p[2]};
    };
    EXPECT_EQ(pixel(gadget->fPixelsA.get(), 0, 0), (std::vector<int>{200, 40, 40}));   // the frame
    EXPECT_EQ(pixel(gadget->fPixelsA.get(), 5, 5), (std::vector<int>{40, 40, 200}));   // the diagonal
    EXPECT_EQ(pixel(gadget->fPixelsA.get(), 3, 5), (std::vector<int>{7, 8, 9}));       // transparent
    EXPECT_EQ(pixel(gadget->fPixelsB.get(), 3, 5), (std::vector<int>{1, 2, 3}));

    EXPECT_EQ(dtpTOVAIconUtils::getUIData(L"UT-STANDARD"), dtpTOVAIconUtils::getUIData(L"Product.gif"));
    EXPECT_TRUE(fPlatform.fAlerts.empty());
    EXPECT_EQ(count("objt:getObjectUserTypeIcon"), 2);
}

}  // namespace
