// The parameter readers every script provider of the logic plug-in uses and
// the alerts of serverLog, against the host's own request data; plan
// variants cut down for a document made from a plan.
#include "host/Alerts.h"
#include "host/Object.h"
#include "host/Session.h"
#include "host/script/ScriptData.h"
#include "logic/data/dtpObjectDetail.h"
#include "logic/indesign/adapter/inTOVAPlatformServices.h"
#include "logic/indesign/scripting/inTOVAScriptProviders.h"
#include "logic/indesign/scripting/inTOVAScriptUtils.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace inTOVAScript;
using host::ScriptData;
using host::ScriptRequestData;

// Each request in the single-reader tests stores its value under this one ID, and readWith asks
// for the same ID, so only the stored value and the chosen reader vary.
constexpr host::ScriptID kParam = host::ScriptIDOf("tPrm");

// Whole numbers go in as reals too: the boolean cases 1 and 2 and the integer case 2.9 all reach
// their readers as real data.
ScriptData number(double value)
{
    ScriptData data;
    data.SetReal(value);
    return data;
}
// The bytes are passed on unchanged; the case "caf\xc3\xa9" expects one é back, so non-ASCII text
// has to be given as UTF-8.
ScriptData text(const std::string& value)
{
    ScriptData data;
    data.SetPMString(host::PMString(value));
    return data;
}
ScriptData boolean(bool value)
{
    ScriptData data;
    data.SetBoolean(value);
    return data;
}
ScriptData list(std::vector<ScriptData> values)
{
    ScriptData data;
    data.SetList(std::move(values));
    return data;
}

// What a reader made of one value: its success, its code and its result as text.
struct Outcome {
    // The value is filled in on failure as well, so a test can see what a failing reader left in
    // its output variable.
    bool ok = false;
    host::ErrorCode code = 0;
    std::wstring value;
};

using Reader = std::function<Outcome(host::IScriptRequestData*)>;

// Runs the reader named by kind and turns its output into text, so that one table can cover all
// five. An unknown kind runs no reader and comes back as not ok with kSuccess.
Outcome readWith(host::IScriptRequestData* data, const char* kind)
{
    Outcome out;
    // Preset to success, so an expected failure code can only have come from the reader.
    out.code = kSuccess;
    const std::string k = kind;
    if (k == "bool") {
        bool value = false;
        out.ok = readBool(kParam, data, out.code, value);
        out.value = value ? L"true" : L"false";
    } else if (k == "int") {
        // A start value no case reads from its data: 99 after a failure shows that the reader left
        // the output alone.
        std::int32_t value = 99;
        out.ok = readInt(kParam, data, out.code, value);
        out.value = std::to_wstring(value);
    } else if (k == "real") {
        double value = 0;
        out.ok = readReal(kParam, data, out.code, value);
        // to_wstring prints six decimals, which is why the table expects -2.500000 for -2.5.
        out.value = std::to_wstring(value);
    } else if (k == "string") {
        std::wstring value = L"untouched";
        out.ok = readString(kParam, data, out.code, value);
        out.value = value;
    } else if (k == "list") {
        // Starts with one entry to tell appending from replacing: reading a and b gives
        // "kept|a|b|". A list that fails at its second element must still give "kept|", without
        // the readable first one.
        std::vector<std::wstring> values{L"kept"};
        out.ok = readStringList(kParam, data, out.code, values);
        for (const std::wstring& v : values)
            out.value += v + L"|";
    }
    return out;
}

// One row of the reader table. With present false the parameter is never set and value is ignored;
// value_ is the expected output as text, checked for failing rows too.
struct Case {
    const char* name;
    const char* reader;
    bool present;
    ScriptData value;
    bool ok;
    host::ErrorCode code;
    std::wstring value_;
};

class ScriptReaders : public ::testing::Test {
protected:
    // The alert log is emptied for each test because the serverLog test expects no records at
    // first and then counts them.
    void SetUp() override
    {
        host::Session::Start();
        inTOVAPlatformServices::install();
        host::AlertLog::Clear();
    }
    void TearDown() override { host::Session::Stop(); }
};

TEST_F(ScriptReaders, ReadEachKindAsTheProvidersExpect)
{
    // Two rules are easy to miss here. A number is true only if it is 1 in these rows, yet 2 still
    // reads successfully, as false. Integers drop their fraction towards zero, so -2.9 gives -2,
    // where rounding down would give -3.
    const std::vector<Case> cases = {
        {"one is true", "bool", true, number(1), true, kSuccess, L"true"},
        {"two is false", "bool", true, number(2), true, kSuccess, L"false"},
        {"a script true is true", "bool", true, boolean(true), true, kSuccess, L"true"},
        {"a text is no boolean", "bool", true, text("1"), false, kBadParameter, L"false"},
        {"2.9 reads 2", "int", true, number(2.9), true, kSuccess, L"2"},
        {"-2.9 reads -2", "int", true, number(-2.9), true, kSuccess, L"-2"},
        {"a text is no integer", "int", true, text("7"), false, kBadParameter, L"99"},
        {"a real stays whole", "real", true, number(-2.5), true, kSuccess, L"-2.500000"},
        {"a string", "string", true, text("caf\xc3\xa9"), true, kSuccess, L"caf\u00e9"},
        {"a number is no string", "string", true, number(3), false, kBadParameter, L"untouched"},
        {"a list appends", "list", true, list({text("a"), text("b")}), true, kSuccess, L"kept|a|b|"},
        {"a number in a list fails whole", "list", true, list({text("a"), number(3)}), false, kBadParameter,
         L"kept|"},
        {"an absent parameter", "string", false, ScriptData(), false, kBadParameter, L"untouched"},
        {"an absent list", "list", false, ScriptData(), false, kBadParameter, L"kept|"},
    };
    for (const Case& c : cases) {
        // A new request for each row, so a row with an absent parameter cannot find the value of
        // the row before.
        ScriptRequestData request;
        if (c.present)
            request.SetParameter(kParam, c.value);
        const Outcome out = readWith(&request, c.reader);
        EXPECT_EQ(out.ok, c.ok) << c.name;
        EXPECT_EQ(out.code, c.code) << c.name;
        EXPECT_EQ(out.value, c.value_) << c.name;
    }
}

TEST_F(ScriptReaders, WithoutRequestDataEveryReaderFailsWithBadParameter)
{
    for (const char* reader : {"bool", "int", "real", "string", "list"}) {
        const Outcome out = readWith(nullptr, reader);
        EXPECT_FALSE(out.ok) << reader;
        EXPECT_EQ(out.code, kBadParameter) << reader;
    }
    EXPECT_FALSE(hasParameter(nullptr, kParam));
}

// Two different codes for a bad list: a parameter that is no list gives the host's wrong type
// error, while a list holding a number gives kBadParameter.
TEST_F(ScriptReaders, AListParameterThatIsNoListGetsTheHostsWrongTypeCode)
{
    ScriptRequestData request;
    request.SetParameter(kParam, text("not a list"));
    const Outcome out = readWith(&request, "list");
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.code, host::kScriptWrongTypeError);
}

TEST_F(ScriptReaders, AValueTheHostCannotDeliverFailsTheCall)
{
    ScriptRequestData request;
    request.SetParameter(kParam, number(1));
    // In force until the end of the test. The stored number would be the wrong type for the string
    // and list readers, but the expected code is kFailed for them too, so a failed delivery is
    // reported ahead of a type mismatch.
    host::ScopedFault fault("ExtractRequestData");
    for (const char* reader : {"bool", "int", "string", "list"}) {
        const Outcome out = readWith(&request, reader);
        EXPECT_FALSE(out.ok) << reader;
        EXPECT_EQ(out.code, kFailed) << reader;
    }
}

TEST_F(ScriptReaders, ArgumentsStopAtTheFirstFailureAndOptionalOnesNeverFail)
{
    using namespace inTOVAScriptProviders;
    ScriptRequestData request;
    request.SetParameter(param::kServer, text("srv"));
    request.SetParameter(param::kUser, number(3));  // no string
    request.SetParameter(param::kPassword, text("pw"));
    request.SetParameter(param::kProxyPort, text("x"));  // no number
    request.SetParameter(param::kProxyUser, text("pu"));

    host::ErrorCode error = kSuccess;
    std::wstring server, user = L"untouched", password = L"untouched";
    // The chain reports through the caller's error variable. The server is read, the user fails on
    // its number, and the password stays untouched although the request holds a valid one.
    Arguments failing(&request, error);
    EXPECT_FALSE(failing.text(param::kServer, server).text(param::kUser, user).text(param::kPassword, password));
    EXPECT_EQ(error, kBadParameter);
    EXPECT_EQ(server, L"srv");
    EXPECT_EQ(user, L"untouched");
    EXPECT_EQ(password, L"untouched");  // read no more after the failure
    std::wstring later = L"untouched";
    // A failed chain skips optional arguments as well: the proxy user is present and readable, but
    // is not read.
    failing.optionalText(param::kProxyUser, later);
    EXPECT_EQ(later, L"untouched");

    // The variable still holds kBadParameter from the first chain, so it is reset before the check
    // for kSuccess below.
    error = kSuccess;
    std::int32_t port = 7;
    std::wstring proxyUser, host = L"untouched";
    Arguments optional(&request, error);
    // The proxy port holds a text, the proxy host is absent, and neither stops the chain: port
    // keeps 7, host keeps its start value, and the proxy user after them is still read.
    EXPECT_TRUE(optional.text(param::kServer, server)
                    .optionalInteger(param::kProxyPort, port)
                    .optionalText(param::kProxyHost, host)
                    .optionalText(param::kProxyUser, proxyUser));
    EXPECT_EQ(error, kSuccess);
    EXPECT_EQ(port, 7);
    EXPECT_EQ(host, L"untouched");
    EXPECT_EQ(proxyUser, L"pu");
    EXPECT_TRUE(optional.has(param::kProxyUser));
    EXPECT_FALSE(optional.has(param::kProxyHost));

    ScriptRequestData object;
    object.SetParameter(param::kContext, text("de"));
    object.SetParameter(param::kWorkspace, text("Main"));
    object.SetParameter(param::kObjectID, text("P1"));
    ObjectParams params;
    // The object type is missing, so the call fails, but the object ID is already filled in: after
    // a failure params may be partly written.
    EXPECT_FALSE(Arguments(&object, error).object(params));
    EXPECT_EQ(error, kBadParameter);
    EXPECT_EQ(params.fObjectID, L"P1");
    object.SetParameter(param::kObjectType, text("Product"));
    // Error still holds kBadParameter from the call above; a new Arguments object does not take
    // that over as its own failure.
    EXPECT_TRUE(Arguments(&object, error).object(params));
    EXPECT_EQ(params.fContext + L"/" + params.fWorkspace + L"/" + params.fObjectType, L"de/Main/Product");
}

// Outside server mode the call leaves no alert. In server mode the second argument picks the kind:
// true gives an error, false an information.
TEST_F(ScriptReaders, ServerLogAlertsOnlyUnderTheServer)
{
    serverLog(L"desktop message", true);
    EXPECT_TRUE(host::AlertLog::Records().empty());

    host::Session::Get()->SetServerMode(true);
    serverLog(L"server error", true);
    serverLog(L"server note", false);
    ASSERT_EQ(host::AlertLog::Records().size(), 2u);
    EXPECT_EQ(host::AlertLog::Records()[0].kind, host::CAlert::kError);
    EXPECT_EQ(host::AlertLog::Records()[0].text, "server error");
    EXPECT_EQ(host::AlertLog::Records()[1].kind, host::CAlert::kInformation);
}

}  // namespace


namespace {

// Derives the other fields from the name, so a copied variant can be traced to its source: DE gets
// VO-DE and layer-DE. Nested variants become its price variants.
dtpPlanVariant variant(const std::wstring& name, std::vector<dtpPlanVariant> nested = {})
{
    dtpPlanVariant v;
    v.fName = name;
    v.fVersionObjectID = L"VO-" + name;
    v.fMountLayers = {L"layer-" + name};
    v.fPriceVariants = std::move(nested);
    return v;
}

// The variants as "name(nested,...)" texts.
std::wstring describe(const std::vector<dtpPlanVariant>& variants)
{
    // Shows one level of nesting, with a comma after each nested name: DE with two price variants
    // reads "DE(DE-EUR,DE-USD,)".
    std::wstring text;
    for (const dtpPlanVariant& v : variants) {
        text += v.fName + L"(";
        for (const dtpPlanVariant& n : v.fPriceVariants)
            text += n.fName + L",";
        text += L")";
    }
    return text;
}

TEST(PlanVariants, AVersionCutsThePlanDownToItsVariant)
{
    struct Case {
        std::wstring version;
        std::wstring variants;
        std::wstring handedOn;
    };
    // A top variant's name keeps that variant without its price variants. A price variant's name
    // keeps its parent with just that one, and the parent's name is handed on: DE-EUR becomes DE.
    // An unknown or empty version leaves both plan and version as they were.
    const std::vector<Case> cases = {
        {L"DE", L"DE()", L"DE"},
        {L"DE-EUR", L"DE(DE-EUR,)", L"DE"},
        {L"AT-CHF", L"AT(AT-CHF,)", L"AT"},
        {L"CH", L"DE(DE-EUR,DE-USD,)AT(AT-CHF,)", L"CH"},
        {L"", L"DE(DE-EUR,DE-USD,)AT(AT-CHF,)", L""},
    };
    for (const Case& c : cases) {
        // Built anew for each row, because reducePlanVariants changes the plan in place; the
        // version is copied for the same reason.
        dtpObjectDetail plan;
        plan.fPagePlan.fPlanVariants = {variant(L"DE", {variant(L"DE-EUR"), variant(L"DE-USD")}),
                                        variant(L"AT", {variant(L"AT-CHF")})};
        std::wstring version = c.version;
        reducePlanVariants(plan, version);
        EXPECT_EQ(describe(plan.fPagePlan.fPlanVariants), c.variants) << c.version;
        EXPECT_EQ(version, c.handedOn) << c.version;
    }
    // The copies keep what they copy.
    dtpObjectDetail plan;
    plan.fPagePlan.fPlanVariants = {variant(L"DE", {variant(L"DE-EUR")})};
    std::wstring version = L"DE-EUR";
    reducePlanVariants(plan, version);
    // Choosing the price variant DE-EUR must not put its data on the parent: the remaining top
    // variant keeps VO-DE and layer-DE.
    EXPECT_EQ(plan.fPagePlan.fPlanVariants.front().fVersionObjectID, L"VO-DE");
    EXPECT_EQ(plan.fPagePlan.fPlanVariants.front().fMountLayers, std::vector<std::wstring>{L"layer-DE"});
}

}  // namespace
