#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <thread>

#include "logic/core/dtpDB_ID.h"
#include "logic/core/dtpTOVAObjectRef.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/server/dtpObjectLink.h"
#include "tests/server/ServerTestSupport.h"
#include "tests/support/LocalClientSocket.h"

namespace {

using servertest::ServerTest;

class ObjectLinkTest : public ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        fSocket = fRoot + "/client.sock";
        setObjectLinkSocketPath(fSocket);
    }
    void TearDown() override
    {
        setObjectLinkSocketPath(std::string());
        ServerTest::TearDown();
    }
    std::string fSocket;
};

TEST_F(ObjectLinkTest, LinksNameTheEditorAndCarryEncodedValuesOnly)
{
    struct Case {
        dtpTOVAObjectRef object;
        std::wstring context;
        std::wstring workspace;
        std::string link;
    };
    const std::vector<Case> cases = {
        {{L"P 1", L"Product"}, L"CTX-EN", L"WS-MAIN",
         "tova://product?contextid=CTX-EN&workspaceid=WS-MAIN&editor=Product&id=P+1"},
        {{L"A7", L"Asset"}, L"", L"WS", "tova://asset?workspaceid=WS&editor=Asset&id=A7"},
        {{L"C/2", L"Classification"}, L"c/1", L"", "tova://classification?contextid=c/1&editor=Classification&id=C/2"},
        {{L"X1", L"Publication"}, L"CTX", L"WS", "tova://&contextid=CTX&workspaceid=WS&id=X1"},
        {{L"Ü=1?", L"Product"}, L"", L"", "tova://product?editor=Product&id=\xC3\x9C=1?"},
        // What would end a value early is escaped, and so is the escape's own sign.
        {{L"C&2", L"Product"}, L"50% #1", L"", "tova://product?contextid=50%25+%231&editor=Product&id=C%262"},
        // A "+" of the value itself stays apart from a blank.
        {{L"A+B 1", L"Product"}, L"", L"", "tova://product?editor=Product&id=A%2BB+1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(buildObjectLink(c.object, dtpContextID(c.context), dtpWorkspaceID(c.workspace)), c.link);
}

TEST_F(ObjectLinkTest, TheLinkReachesAListeningClientAndNothingElse)
{
    const dtpTOVAObjectRef product(L"P 1", L"Product");
    // No client: false, and nothing is left open.
    EXPECT_FALSE(sendObjectLinkToClient(product, dtpContextID(L"C"), dtpWorkspaceID(L"W")));

    {
        testsupport::LocalClientSocket listener(fSocket);
        ASSERT_TRUE(listener.listening());
        std::string received;
        std::thread client([&] { received = listener.take(); });
        EXPECT_TRUE(sendObjectLinkToClient(product, dtpContextID(L"C"), dtpWorkspaceID(L"W")));
        client.join();
        EXPECT_EQ(received, "tova://product?contextid=C&workspaceid=W&editor=Product&id=P+1");

        // A page item's link names its object, context and workspace.
        dtpTOVAPageItemDataHolder holder;
        holder.fObject = dtpTOVAObjectRef(L"A7", L"Asset");
        holder.setContextID(dtpContextID(L"CTX-DE"));
        holder.setWorkspaceID(dtpWorkspaceID(L"WS-SPRING"));
        client = std::thread([&] { received = listener.take(); });
        EXPECT_TRUE(sendObjectLinkToClient(holder));
        client.join();
        EXPECT_EQ(received, "tova://asset?contextid=CTX-DE&workspaceid=WS-SPRING&editor=Asset&id=A7");

        // An empty reference sends nothing.
        EXPECT_FALSE(sendObjectLinkToClient(dtpTOVAObjectRef(L"", L"Product"), dtpContextID(L"C"), dtpWorkspaceID(L"W")));
    }

    // Something other than a socket at the path is not a client.
    ::unlink(fSocket.c_str());
    write(fSocket, "not a socket");
    EXPECT_FALSE(sendObjectLinkToClient(product, dtpContextID(L"C"), dtpWorkspaceID(L"W")));
}

// The path itself must be this user's socket: a link to one, even to a
// socket of this user's, is refused unconnected, since whoever may replace
// the link chooses where it leads when the connection follows it.
TEST_F(ObjectLinkTest, ALinkToTheUsersOwnSocketIsNoClient)
{
    const dtpTOVAObjectRef product(L"P 1", L"Product");
    const std::string real = fRoot + "/real.sock";
    testsupport::LocalClientSocket listener(real);
    ASSERT_TRUE(listener.listening());
    ASSERT_EQ(::symlink(real.c_str(), fSocket.c_str()), 0);
    EXPECT_FALSE(sendObjectLinkToClient(product, dtpContextID(L"C"), dtpWorkspaceID(L"W")));
    EXPECT_EQ(listener.take(0), "") << "no connection reached the socket";

    // The socket itself, named directly, takes the link.
    setObjectLinkSocketPath(real);
    std::string received;
    std::thread client([&] { received = listener.take(); });
    EXPECT_TRUE(sendObjectLinkToClient(product, dtpContextID(L"C"), dtpWorkspaceID(L"W")));
    client.join();
    EXPECT_EQ(received, "tova://product?contextid=C&workspaceid=W&editor=Product&id=P+1");
    ::unlink(fSocket.c_str());
}

TEST(ObjectLinkPath, TheDefaultSocketIsWhereTheDesktopClientListens)
{
    setObjectLinkSocketPath(std::string());
    const char* saved = std::getenv("QUILLON_OBJECT_LINK_SOCKET");
    const std::string previous = saved ? saved : "";
    unsetenv("QUILLON_OBJECT_LINK_SOCKET");
    EXPECT_EQ(getObjectLinkSocketPath(), "/var/tmp/orvik-TovaRemoteURLConnection");
    // A loaded plug-in is directed to a test's own socket through the environment.
    setenv("QUILLON_OBJECT_LINK_SOCKET", "/tmp/test/client.sock", 1);
    EXPECT_EQ(getObjectLinkSocketPath(), "/tmp/test/client.sock");
    setObjectLinkSocketPath("/tmp/other.sock");
    EXPECT_EQ(getObjectLinkSocketPath(), "/tmp/other.sock");
    setObjectLinkSocketPath(std::string());
    if (saved)
        setenv("QUILLON_OBJECT_LINK_SOCKET", previous.c_str(), 1);
    else
        unsetenv("QUILLON_OBJECT_LINK_SOCKET");
}

}  // namespace
