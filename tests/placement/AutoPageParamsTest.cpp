// The "autopage2" request as read and the reply as written: byte for byte,
// well-formed for xmllint, and the request's passwords never in the log; the
// whole parameters written as a request read back as they were.
#include "AutoPageTestSupport.h"

#include "tests/support/Process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <tuple>

#include <unistd.h>

namespace {

using namespace autopagetest;
using Params = dtpAutoPlaceHandler2::Params;

// The two helpers the tests share: one builds the element that makes a request log in, the other
// has xmllint judge whatever XML was written.
class AutoPageParams : public AutoPageTest {
protected:
    // Each char is widened by itself, so host and attributes must be plain ASCII. The extra text
    // goes in unescaped and has to be well-formed attributes already; the password comes only from
    // there.
    std::wstring setup(const std::string& extra) const {
        const std::string server = sServer->hostAndPort();
        return L"<setup dbIP=\"" + std::wstring(server.begin(), server.end()) + L"\" user=\"demo\" " +
               std::wstring(extra.begin(), extra.end()) + L" />";
    }
    // True only when xmllint exits with 0. The complaint is overwritten on each call with the
    // tool's log and the runner's error, for the failure message.
    bool xmllintAccepts(const std::wstring& xml, std::string& complaint) const {
        const std::string file = fRoot + "/reply.xml";
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before xmllint opens it.
        std::ofstream(file) << dtpTOVAStringUtils::toUTF8(xml);
        std::string error;
        const int status = testsupport::runProcess({"xmllint", "--noout", file}, fRoot + "/lint.log", 10000, error);
        complaint = read(fRoot + "/lint.log") + error;
        return status == 0;
    }
};

TEST_F(AutoPageParams, RequestsAndTheirReplies) {
    struct Case {
        const char* name;
        std::wstring request;
        std::wstring reply;
        std::set<std::wstring> unmounted;  // object IDs under section "S"
        // How many authenticate requests reading this one request may add.
        int logins;
    };
    const std::wstring login = setup("pass=\"demo\"");
    // First pages 0 and -2 both come back as 1. In the second case P1 stands before the setup and
    // P3 after the mount, so only P2 is taken, and the repeated setup adds no second login. In the
    // third, mountNth 0 is left out of the reply while 3 is written. The checks after the loop
    // pick cases by index, so keep their order.
    const Case cases[] = {
        {"another root", L"<autopage3 firstPage=\"4\" V=\"V-BASE\"><mount sectionID=\"S\" /></autopage3>",
         L"<autopage2 >\n</autopage2>\n", {}, 0},
        {"unmount before setup and after mount; a second setup",
         L"<autopage2 processInternalID=\"p&amp;1\" firstPage=\"0\">"
         L"<unmount sectionID=\"S\" object=\"P1\" objectType=\"Product\" />" + login +
             L"<unmount sectionID=\"S\" object=\"P2\" objectType=\"Product\" />" + login +
             L"<mount sectionID=\"S\" /><unmount sectionID=\"S\" object=\"P3\" objectType=\"Product\" /></autopage2>",
         L"<autopage2 firstPage=\"1\" processInternalID=\"p&amp;1\" >\n\t<mount sectionID=\"S\" />\n</autopage2>\n",
         {L"P2"}, 1},
        {"negative first page, section range with positions",
         L"<autopage2 firstPage=\"-2\" actualDocID=\"D1\" reflowBoundaryPage=\"4\" V=\"V-BASE\">"
         L"<mount sectionID=\"S\" mountNth=\"0\" untilNth=\"7\" /><mount sectionID=\"T\" mountNth=\"3\" /></autopage2>",
         L"<autopage2 V=\"V-BASE\" actualDocID=\"D1\" firstPage=\"1\" reflowBoundaryPage=\"4\" >\n"
         L"\t<mount sectionID=\"S\" untilNth=\"7\" />\n\t<mount mountNth=\"3\" sectionID=\"T\" />\n</autopage2>\n",
         {}, 0},
        {"an object position ignores the section attributes",
         L"<autopage2 firstPage=\"2\"><mount sectionID=\"S\" mountObject=\"P9\" mountObjectType=\"Product\" "
         L"pageNumber=\"5\" mountX=\"10.5\" untilNth=\"3\" balancingAlreadyOn=\"true\" /></autopage2>",
         L"<autopage2 firstPage=\"2\" >\n\t<mount sectionID=\"S\" />\n</autopage2>\n", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken before the request is read, so logins of earlier cases drop out of the difference.
        const int before = count("auth:authenticate");
        const Params params(c.request);
        EXPECT_EQ(params.toXML(), c.reply);
        std::string complaint;
        EXPECT_TRUE(xmllintAccepts(params.toXML(), complaint)) << complaint;
        std::set<std::wstring> unmounted;
        for (const auto& [section, objects] : params.unmounts)
            for (const dtpTOVAObjectRef& object : objects)
                unmounted.insert(object.fObjectID);
        EXPECT_EQ(unmounted, c.unmounted);
        EXPECT_EQ(count("auth:authenticate") - before, c.logins);
    }
    // A section range without numbers runs over the whole section.
    const Params whole(cases[1].request);
    // An assertion that ends the test, because front() on an empty list would be undefined.
    ASSERT_EQ(whole.mounts.size(), 1u);
    EXPECT_EQ(whole.mounts.front().mountNth, -1);
    EXPECT_EQ(whole.mounts.front().untilNth, -1);
    const Params range(cases[2].request);
    ASSERT_EQ(range.mounts.size(), 2u);
    EXPECT_EQ(range.mounts[0].untilNth, 7);
    EXPECT_EQ(range.mounts[1].mountNth, 3);
    EXPECT_EQ(range.mounts[1].untilNth, -1);
    const Params position(cases[3].request);
    ASSERT_EQ(position.mounts.size(), 1u);
    const auto& entry = position.mounts.front();
    // The request names no mode; its mountObject attributes alone lead to mode 1.
    EXPECT_EQ(entry.mountMode, 1);
    EXPECT_EQ(entry.mountObject, dtpTOVAObjectRef(L"P9", L"Product"));
    EXPECT_EQ(entry.pageNumber, 5);
    EXPECT_DOUBLE_EQ(entry.mountX, 10.5);
    // An object position without mountNth reads as 0, where a section range without one reads as
    // -1. The untilNth 3 and balancingAlreadyOn true of the request are dropped.
    EXPECT_EQ(entry.mountNth, 0);
    EXPECT_EQ(entry.untilNth, -1);
    EXPECT_FALSE(entry.balancingAlreadyOn);
}

// Every member a request carries, as one tuple.
auto requestMembers(const Params& p) {
    // The tuple holds references, so the parameters must outlive it. Mounts are compared
    // separately, and a member not listed here goes unchecked by the round trip.
    return std::tie(p.processInternalID, p.actualDocID, p.versionID, p.versionList, p.firstPage, p.flowFromPageTop,
                    p.actionType, p.actionStage, p.beforePageInternalID, p.reflowBoundaryPage);
}
// Coordinates are compared exactly, without tolerance, so the tests use values such as 12.25 and
// -3.75 that binary floating point holds exactly.
auto mountMembers(const dtpAutoPlaceHandler2::MountEntry& m) {
    return std::tie(m.mountMode, m.sectionID, m.mountNth, m.untilNth, m.mountObject, m.pageNumber, m.mountX, m.mountY,
                    m.balancingAlreadyOn, m.startNodeXCoord, m.startNodeYCoord, m.startNodeNewPage,
                    m.balanceAfterPlace, m.startNodeGap, m.specifyPlacePosition, m.sectionTreeEnd);
}

TEST_F(AutoPageParams, TheWholeParametersWrittenAsARequestReadBackTheSame) {
    Params params;
    params.processInternalID = L"p&1";
    params.actualDocID = L"DOC-1";
    params.versionID = L"V\"/><x";  // stays a value: no markup of its own
    params.versionList = {L"V-0", L"V-2"};
    // A page from 1 up, since reading would turn 0 or a negative page into 1 and the round trip
    // would differ.
    params.firstPage = 3;
    params.flowFromPageTop = true;
    params.actionType = L"ApplyChangesCommand";
    params.actionStage = L"after";
    params.beforePageInternalID = L"PG-7";
    params.reflowBoundaryPage = 5;
    dtpAutoPlaceHandler2::MountEntry range;
    range.sectionID = L"S";
    range.mountNth = 0;  // a position of its own, not "absent"
    range.balancingAlreadyOn = range.startNodeNewPage = range.balanceAfterPlace = true;
    range.specifyPlacePosition = range.sectionTreeEnd = true;
    range.startNodeXCoord = 12.25;
    range.startNodeYCoord = 120.5;
    range.startNodeGap = 5.5;
    dtpAutoPlaceHandler2::MountEntry whole;
    whole.sectionID = L"T";
    // Zero is a real end position here and must be written, unlike -1, which stands for no end
    // given.
    whole.untilNth = 0;
    dtpAutoPlaceHandler2::MountEntry position;
    position.mountMode = 1;
    position.sectionID = L"S";
    // Must come back as 4, although an object position that gives no mountNth reads as 0.
    position.mountNth = 4;
    position.mountObject = dtpTOVAObjectRef(L"P9", L"Product");
    position.pageNumber = 2;
    position.mountX = 10.5;
    position.mountY = -3.75;
    // The entries are copied in, so set their members before this line. Their order counts: they
    // are compared by index.
    params.mounts = {range, whole, position};

    const std::wstring request = params.toRequestXML();
    const Params read(request);
    EXPECT_EQ(requestMembers(read), requestMembers(params)) << request;
    // Ends the test on a mismatch, since the loop indexes the list read by the size of the one
    // written.
    ASSERT_EQ(read.mounts.size(), params.mounts.size()) << request;
    for (std::size_t i = 0; i < params.mounts.size(); ++i)
        EXPECT_EQ(mountMembers(read.mounts[i]), mountMembers(params.mounts[i])) << i << ' ' << request;
    // Writing what was read must give the same text again, attribute order included.
    EXPECT_EQ(read.toRequestXML(), request);
    std::string complaint;
    EXPECT_TRUE(xmllintAccepts(request, complaint)) << complaint;
    // The collected log lines are the reply's: writing the request leaves them.
    dtpLog::getInstance().startErrorCollection();
    alertError(DTP_POS, "kept for the reply");
    // The result is dropped on purpose: the call only has to leave the collected lines for toXML
    // below.
    params.toRequestXML();
    EXPECT_NE(params.toXML().find(L"kept for the reply"), std::wstring::npos);
    // The log instance is shared, so collection ends here; the expectation above does not leave
    // the test when it fails.
    dtpLog::getInstance().stopErrorCollection(true);
}

// What the pass found and the mount modes a request does not carry are
// written all the same, and unset members not at all.
TEST_F(AutoPageParams, TheRequestTextShowsWhatNoRequestCarriesIn) {
    Params params;
    params.documentMissing = true;
    dtpAutoPlaceHandler2::MountEntry autoPlace;
    autoPlace.mountMode = 2;
    autoPlace.sectionID = L"S";
    params.mounts = {autoPlace};
    params.unmounts[L"S"].insert(dtpTOVAObjectRef(L"P1", L"Product"));
    // The unmount is written ahead of the mount; when a request is read, an unmount after a mount
    // is not taken.
    EXPECT_EQ(params.toRequestXML(),
              L"<autopage2 documentMissing=\"1\" ><unmount object=\"P1\" objectType=\"Product\" sectionID=\"S\" />"
              L"<mount mountMode=\"2\" sectionID=\"S\" /></autopage2>");
    const Params read(params.toRequestXML());
    // The text says documentMissing="1" and mountMode="2", yet reading takes neither: the flag
    // stays false and the mode 0.
    EXPECT_FALSE(read.documentMissing);
    EXPECT_EQ(read.mounts.at(0).mountMode, 0);
    EXPECT_TRUE(read.unmounts.empty());  // taken only after a setup
    EXPECT_EQ(Params().toRequestXML(), L"<autopage2 />");
}

TEST_F(AutoPageParams, PasswordsReachTheServerButNotTheLog) {
    struct Case {
        const char* attributes;
        const char* sent;  // base64 of "demo"
    };
    const Case cases[] = {
        {"pass=\"demo\" prPW=\"proxy-secret\"", "ZGVtbw=="},
        {"encPass=\"ZGVtbw==\" encPrPW=\"cHWpzNugv8AfixO1\"", "ZGVtbw=="},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        // A repeated setup does not log in again, so without this the second case would look at
        // the first one's request.
        dtpDBInterface::instance().clearCurrentConnection();
        const Params params(L"<autopage2>" + setup(c.attributes) + L"</autopage2>");
        // Reading the request in the constructor does the login, so the last authenticate request
        // belongs to this case.
        const testsupport::LoggedRequest login = sServer->lastRequest("auth:authenticate");
        EXPECT_TRUE(login.found);
        EXPECT_EQ(login.password, c.sent);
        const std::string log = outLog();
        // Shows that the request was logged at all; otherwise the searches below would also pass
        // on an empty log.
        EXPECT_NE(log.find("params XML value"), std::string::npos);
        // The plain password is looked for with its attribute name, because "demo" is the user
        // name too.
        for (const char* secret : {"pass=\"demo\"", "proxy-secret", "ZGVtbw==", "cHWpzNugv8AfixO1"})
            EXPECT_EQ(log.find(secret), std::string::npos) << secret;
        // The values are masked in the log, not just left out with their attributes.
        EXPECT_NE(log.find("=\"****\""), std::string::npos);
    }
}

}  // namespace
