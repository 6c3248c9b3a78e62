/*
 * Checks the value types of a mount request and its answer: the trace text they produce and the
 * comparisons that tell whether two mounts are alike. Traces are compared as strings, which pins
 * the label order, the number format and what a default object shows. The comparisons are tested
 * by changing one field at a time on a copy, so a field wrongly left out or taken in fails under
 * its own name. The mount option counts neither between two infos nor between two responses.
 */
#include "logic/place/dtpMount.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(Mount, RequestTraceShowsEveryLabelInOrder) {
    // A default request still writes every label: numbers show 0, and texts leave nothing after
    // the equals sign.
    EXPECT_EQ(dtpMount::Request().toString(), L"Req: O= OT= P=0 Pn=0 C=0 Cn=0 S= Sn=0 pID=");

    dtpMount::Request request;
    request.fObject = dtpTOVAObjectRef(L"P1", L"Product");
    // The version ID and the earlier error messages hold telltale texts that must not appear in
    // the trace.
    request.fVersion.fVersionID = L"hidden";
    request.fPageNumber = 12;
    request.fNthOnPage = 2;
    request.fColumn = 1;
    request.fNthInColumn = 3;
    request.fSectionID = L"S";
    request.fNthInSection = 4;
    request.fProcessInternalID = L"pid";
    request.fPreviousRequestErrorMessages = L"hidden too";
    EXPECT_EQ(request.toString(), L"Req: O=P1 OT=Product P=12 Pn=2 C=1 Cn=3 S=S Sn=4 pID=pid");
}

TEST(Mount, RequestTraceWritesNumbersInFull) {
    struct Case {
        std::int64_t page;
        std::int32_t nth;
        const wchar_t* expected;
    };
    const Case cases[] = {
        {-1, -7, L"Req: O= OT= P=-1 Pn=-7 C=-7 Cn=-7 S= Sn=-7 pID="},
        {1234567, 1000, L"Req: O= OT= P=1234567 Pn=1000 C=1000 Cn=1000 S= Sn=1000 pID="},
        {std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int32_t>::max(),
         L"Req: O= OT= P=-9223372036854775808 Pn=2147483647 C=2147483647 Cn=2147483647 S= Sn=2147483647 pID="},
    };
    for (const Case& c : cases) {
        dtpMount::Request request;
        request.fPageNumber = c.page;
        // The four smaller numbers share one value, so each expected line repeats it, while the
        // page number has its own 64-bit value. Digit grouping, as in 1,234,567, or narrowing to
        // 32 bits would break the match.
        request.fNthOnPage = request.fColumn = request.fNthInColumn = request.fNthInSection = c.nth;
        EXPECT_EQ(request.toString(), c.expected);
    }
}

TEST(Mount, InfoTrace) {
    // Without an object reference the trace says 'request' in its place. Chm is the one number
    // that starts at 1 instead of 0.
    EXPECT_EQ(dtpMount::Info().toString(),
              L"O='request' Mo= Mt=0 Pos=0 Gap=0 Cal=0 Ovr=0 Chm=1 Bgp=0 split=0/0 script:");

    dtpMount::Info info;
    info.fObject = dtpTOVAObjectRef(L"P1", L"Product");
    info.fMountObject.fName = L"template.indd";
    info.fScriptEventHandlers = {L"a.js", L"b.js"};
    info.fMountOption = 2;
    info.fMountPosition = 7;
    info.fMountGap = 12.5;
    info.fGapCalcOverride = 1;
    // Gaps are shown with six significant digits and an exponent for large values, so 1e6 reads
    // 1e+06 and 595.2755905 reads 595.276.
    info.fOverrideGap = 1e6;
    info.fColumnHandlingModel = 3;
    info.fBalanceGap = 595.2755905;
    info.fMinFirstSplitSize = 10;
    info.fMinLastSplitSize = 20;
    EXPECT_EQ(info.toString(), L"O=P1/Product Mo=template.indd Mt=2 Pos=7 Gap=12.5 Cal=1 Ovr=1e+06 Chm=3 "
                               L"Bgp=595.276 split=10/20 script:a.js, b.js");

    info.fObject.fObjectType.clear();  // half a reference is none
    // rfind with start position 0 can only match at the very beginning, so this is a prefix test
    // that ignores the rest of the trace.
    EXPECT_EQ(info.toString().rfind(L"O='request' ", 0), 0u);
    // Mount option 3 replaces the whole trace, although all the other fields set above still hold
    // their values.
    info.fMountOption = 3;
    EXPECT_EQ(info.toString(), L"NO MOUNT");
}

TEST(Mount, InfosDifferInEverythingButTheMountOption) {
    dtpMount::Info base;
    base.fObject = dtpTOVAObjectRef(L"P1", L"Product");
    base.fScriptEventHandlers = {L"a.js"};

    // Each entry changes one field of a copy through a captureless lambda, which converts to a
    // plain function pointer. The added handler repeats "a.js", so only the list length differs,
    // and the balance gap changes by just 1e-12, which shows that gaps are compared without a
    // tolerance.
    std::vector<std::pair<const char*, void (*)(dtpMount::Info&)>> changes = {
        {"object ID", [](dtpMount::Info& i) { i.fObject.fObjectID = L"P2"; }},
        {"object type", [](dtpMount::Info& i) { i.fObject.fObjectType = L"Article"; }},
        {"mount object", [](dtpMount::Info& i) { i.fMountObject.fName = L"x.indd"; }},
        {"handler text", [](dtpMount::Info& i) { i.fScriptEventHandlers[0] = L"b.js"; }},
        {"handler count", [](dtpMount::Info& i) { i.fScriptEventHandlers.push_back(L"a.js"); }},
        {"position", [](dtpMount::Info& i) { i.fMountPosition = 1; }},
        {"gap", [](dtpMount::Info& i) { i.fMountGap = 0.5; }},
        {"gap calculation", [](dtpMount::Info& i) { i.fGapCalcOverride = 2; }},
        {"override gap", [](dtpMount::Info& i) { i.fOverrideGap = 1; }},
        {"column model", [](dtpMount::Info& i) { i.fColumnHandlingModel = 3; }},
        {"balance gap", [](dtpMount::Info& i) { i.fBalanceGap = 1e-12; }},
        {"first split", [](dtpMount::Info& i) { i.fMinFirstSplitSize = 1; }},
        {"last split", [](dtpMount::Info& i) { i.fMinLastSplitSize = 1; }},
    };
    for (const auto& [name, change] : changes) {
        dtpMount::Info other = base;
        change(other);
        // Both directions are tested because the handler lists may differ in length: a comparison
        // that walked only the left list would miss the extra entry in one of the two orders.
        EXPECT_TRUE(base != other) << name;
        EXPECT_TRUE(other != base) << name;
    }

    dtpMount::Info option = base;
    option.fMountOption = 3;
    // Option 3 turns the trace into NO MOUNT, yet the two infos still count as equal.
    EXPECT_FALSE(base != option);

    dtpMount::Info nan = base;
    // IEEE rules make NaN unequal even to itself, so an info holding one differs from its own
    // copy. Code that compares infos to detect a change would see one every time.
    nan.fMountGap = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(nan != nan) << "a NaN differs from everything";
}

TEST(Mount, ResponseTraceHasOneLinePerInfo) {
    dtpMount::Response response;
    response.fStatus = L"OK";
    response.fLeftSpread = 1;
    response.fRightSpread = 2;
    response.fContinuationNotesSpread = 3;
    response.fContinuationNotesPosition = 1;
    response.fEndSectionSide = 2;
    response.fJustify = 1;
    response.fDocSectionID = L"D";
    response.fMountInfos.resize(3);
    // Only the middle info is switched off, so the trace has to keep its place between two full
    // lines and still count it in #=3.
    response.fMountInfos[1].fMountOption = 3;

    const std::wstring info = dtpMount::Info().toString();
    EXPECT_EQ(response.toString(),
              L"Resp: Status=OK Left Spread=1 Right Spread=2 CN Spread=3 CN Position=1 End Section Side=2 "
              L"Justify=1 Min Pages=2 Doc Section ID=D #=3\n"
              L"            " + info + L"\n            NO MOUNT\n            " + info + L"\n");

    const dtpMount::Response fresh;
    // Two is the built-in minimum page count; the trace above shows it as well, although the field
    // was not set there.
    EXPECT_EQ(fresh.fMinPages, 2);
    EXPECT_EQ(fresh.fJustify, 0);
    EXPECT_EQ(fresh.toString(), L"Resp: Status= Left Spread=0 Right Spread=0 CN Spread=0 CN Position=0 "
                                L"End Section Side=0 Justify=0 Min Pages=2 Doc Section ID= #=0\n");
}

TEST(Mount, SameMountComparesPageSettingsAndInfos) {
    // Two infos are needed so that one can be removed and the second changed alone, which catches
    // a comparison that stops after the first. The lambda is called at once, so base can be const.
    const dtpMount::Response base = [] {
        dtpMount::Response r;
        r.fMountInfos.resize(2);
        return r;
    }();
    EXPECT_TRUE(dtpMount::Response().isSameMount(dtpMount::Response()));
    EXPECT_TRUE(base.isSameMount(base));

    std::vector<std::pair<const char*, void (*)(dtpMount::Response&)>> differ = {
        {"left spread", [](dtpMount::Response& r) { r.fLeftSpread = 1; }},
        {"right spread", [](dtpMount::Response& r) { r.fRightSpread = 1; }},
        {"notes spread", [](dtpMount::Response& r) { r.fContinuationNotesSpread = 1; }},
        {"notes position", [](dtpMount::Response& r) { r.fContinuationNotesPosition = 1; }},
        {"end side", [](dtpMount::Response& r) { r.fEndSectionSide = 1; }},
        {"justify", [](dtpMount::Response& r) { r.fJustify = 2; }},
        {"info count", [](dtpMount::Response& r) { r.fMountInfos.pop_back(); }},
        {"second info", [](dtpMount::Response& r) { r.fMountInfos[1].fBalanceGap = 3; }},
    };
    for (const auto& [name, change] : differ) {
        dtpMount::Response other = base;
        change(other);
        EXPECT_FALSE(base.isSameMount(other)) << name;
        EXPECT_FALSE(other.isSameMount(base)) << name;
    }

    // These fields may change without making it another mount, including the minimum page count
    // and the section ID, which the trace does show.
    std::vector<std::pair<const char*, void (*)(dtpMount::Response&)>> same = {
        {"status", [](dtpMount::Response& r) { r.fStatus = L"failed"; }},
        {"minimum pages", [](dtpMount::Response& r) { r.fMinPages = 9; }},
        {"section", [](dtpMount::Response& r) { r.fDocSectionID = L"X"; }},
        {"mount option", [](dtpMount::Response& r) { r.fMountInfos[0].fMountOption = 3; }},
    };
    for (const auto& [name, change] : same) {
        dtpMount::Response other = base;
        change(other);
        EXPECT_TRUE(base.isSameMount(other)) << name;
    }
}

}  // namespace
