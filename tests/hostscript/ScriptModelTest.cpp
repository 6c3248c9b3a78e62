// The scripting model without the engine: values, request data through a
// plug-in's provider, error texts, the info manager, preference objects,
// object lists and the folder traverser.
#include "tests/hostscript/ScriptFixture.h"

#include "host/Builder.h"
#include "host/LayoutCmds.h"
#include "host/FolderTraverser.h"
#include "host/script/HostScriptTypes.h"

#include <set>

namespace scripttest {
namespace {

using namespace host;

TEST(ScriptData, ReadsEachKindAndRefusesOthers) {
    ScriptData n;
    // Reals are cut toward zero: 2.9 gives 2 and -2.9 gives -2, where rounding down would give -3.
    n.SetReal(2.9);
    std::int32_t i = 0;
    EXPECT_EQ(n.GetInt32(i), kSuccess);
    EXPECT_EQ(i, 2);
    n.SetReal(-2.9);
    EXPECT_EQ(n.GetInt32(i), kSuccess);
    EXPECT_EQ(i, -2);
    // 1e12 lies beyond the 32-bit maximum of 2147483647 and has to be refused, not wrapped or
    // clamped.
    n.SetReal(1e12);
    EXPECT_EQ(n.GetInt32(i), kScriptWrongTypeError);

    // A boolean is true only for 1.
    struct Case {
        double number;
        bool expected;
    };
    // The cases 2 and -1 matter most: a plain C++ conversion to bool would make both true.
    for (const Case& c : {Case{1, true}, Case{2, false}, Case{0, false}, Case{-1, false}}) {
        ScriptData d;
        d.SetReal(c.number);
        // Starting from the opposite of the expected value makes the case fail if GetBoolean
        // reports success without writing.
        bool b = !c.expected;
        EXPECT_EQ(d.GetBoolean(b), kSuccess);
        EXPECT_EQ(b, c.expected) << c.number;
    }

    ScriptData s;
    s.SetPMString(PMString("x", PMString::kDontTranslateDuringCall));
    double real = 7;
    EXPECT_EQ(s.GetReal(real), kScriptWrongTypeError);
    EXPECT_EQ(real, 7);  // untouched
    ScriptList list;
    EXPECT_EQ(s.GetList(list), kScriptWrongTypeError);
    IScript* object = nullptr;
    EXPECT_EQ(s.GetObject(object), kScriptWrongTypeError);
    IDFile file;
    EXPECT_EQ(s.GetFile(file), kSuccess);  // a path given as text names a file
    EXPECT_EQ(file.GetPath(), "x");
}

class ScriptModel : public ScriptTest {
protected:
    // Fetches the plug-in's object the way a script would, by reading kPluginProperty on the
    // application. The checks are EXPECT because a gtest ASSERT can't be used in a function that
    // returns a value; on failure the pointer comes back empty, so callers assert it before use.
    InterfacePtr<IScript> PluginObject() {
        InterfacePtr<IScript> app(ScriptUtils::QueryApplicationScript());
        ScriptRequestData get(IScriptRequestData::kGetRequest);
        get.AddTarget(app.get());
        EXPECT_EQ(ScriptUtils::AccessProperty(app.get(), kPluginProperty, get), kSuccess);
        const ScriptData* reply = get.GetReturnData(app.get(), kPluginProperty);
        IScript* object = nullptr;
        if (reply) reply->GetObject(object);
        return InterfacePtr<IScript>(object);
    }
};

// Drives the kEchoMethod branch of TestLogicProvider::HandleMethod without a script engine.
// Parameters are found by ID, so their order in the request plays no part.
TEST_F(ScriptModel, ProviderAnswersThroughRequestDataByParameterID) {
    InterfacePtr<IScript> plugin = PluginObject();
    ASSERT_TRUE(plugin);
    EXPECT_EQ(plugin->GetObjectType(), kPluginObject);

    auto text = [](const char* s) {
        ScriptData d;
        d.SetPMString(PMString(s, PMString::kDontTranslateDuringCall));
        return d;
    };
    auto number = [](double v) {
        ScriptData d;
        d.SetReal(v);
        return d;
    };
    struct Case {
        const char* what;
        std::vector<std::pair<ScriptID, ScriptData>> params;
        ErrorCode code;
        const char* reply;  // null: no reply
    };
    // In the first case 2.9 is read as the integer 2, so "ab" is repeated to "abab". Missing text
    // and text of the wrong kind share one code, while a count of 0 is valid input that yields no
    // result.
    const std::vector<Case> cases = {
        {"text and count", {{kEchoText, text("ab")}, {kEchoCount, number(2.9)}}, kSuccess, "abab"},
        {"text alone", {{kEchoText, text("ab")}}, kSuccess, "ab"},
        {"no text", {{kEchoCount, number(2)}}, kBadParameter, nullptr},
        {"text of another kind", {{kEchoText, number(3)}}, kBadParameter, nullptr},
        {"count 0: no result", {{kEchoText, text("ab")}, {kEchoCount, number(0)}}, kNoResult, nullptr},
    };
    for (const Case& c : cases) {
        // A fresh request for each case keeps the reply of one from being found by the next.
        ScriptRequestData data;
        data.AddTarget(plugin.get());
        for (const auto& [id, value] : c.params) data.SetParameter(id, value);
        EXPECT_EQ(ScriptUtils::CallMethod(plugin.get(), kEchoMethod, data), c.code) << c.what;
        const ScriptData* reply = data.GetReturnData(plugin.get(), kEchoMethod);
        // A call that fails must also leave no return data behind, or a caller could take it for
        // an answer.
        if (!c.reply) {
            EXPECT_EQ(reply, nullptr) << c.what;
            continue;
        }
        ASSERT_NE(reply, nullptr) << c.what;
        PMString s;
        EXPECT_EQ(reply->GetPMString(s), kSuccess);
        EXPECT_EQ(s.GetUTF8String(), c.reply) << c.what;
    }

    // A parameter the host cannot deliver is a failure, not a missing one.
    ScriptRequestData data;
    data.SetParameter(kEchoText, text("ab"));
    // The fault is set after the parameter is stored, so the provider's read() still finds it
    // present and fails at the extraction. That path gives kFailed where an absent parameter gives
    // kBadParameter.
    ScopedFault fault("ExtractRequestData");
    EXPECT_EQ(ScriptUtils::CallMethod(plugin.get(), kEchoMethod, data), kFailed);
}

// The first two texts match rows of sErrorTable in the test providers. A code without a text falls
// back to its number in hexadecimal, so an unlisted error can still be identified.
TEST_F(ScriptModel, ErrorTextsComeFromThePlugInsTableThenTheHost) {
    EXPECT_EQ(ScriptUtils::ErrorText(kBadParameter).GetUTF8String(), "A parameter is missing or of the wrong kind");
    EXPECT_EQ(ScriptUtils::ErrorText(kNoResult).GetUTF8String(), "The operation had no result");
    EXPECT_EQ(ScriptUtils::ErrorText(kScriptIndexError).GetUTF8String(), "The index is out of range");
    EXPECT_EQ(ScriptUtils::ErrorText(0xa7a02).GetUTF8String(), "Error 0xa7a02");  // in the range, not in the table
    // The table's texts are keys of the string tables.
    StringTables::Add("The operation had no result", "Kein Ergebnis");
    EXPECT_EQ(ScriptUtils::ErrorText(kNoResult).GetUTF8String(), "Kein Ergebnis");
    // Clears the translation again so that it does not change the texts other tests expect.
    StringTables::Clear();
}

// A name is looked up by ID and kind together. kEchoMethod gives "testEcho" as a method but an
// empty name as a property, the same answer as for the unknown ID "zzzz".
TEST_F(ScriptModel, InfoManagerNamesElementsByKind) {
    const IScriptInfoManager* info = ScriptUtils::QueryScriptInfoManager(kJavaScriptClient);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(ScriptUtils::QueryScriptInfoManager(kNoScriptClient), nullptr);
    struct Case {
        ScriptID id;
        ScriptElementKind kind;
        const char* name;
    };
    for (const Case& c : {Case{kEchoMethod, kMethodElement, "testEcho"},
                          Case{ScriptIDOf("iSaq"), kMethodElement, "xmlAction"},
                          Case{kPluginProperty, kPropertyElement, "tovaLogicPlugin"},
                          Case{kPluginObject, kObjectElement, "TovaLogicPlugin"},
                          Case{kEchoText, kParameterElement, "text"},
                          Case{scripttypes::kSaveNo, kEnumElement, "no"},
                          Case{kEchoMethod, kPropertyElement, ""},
                          Case{ScriptIDOf("zzzz"), kMethodElement, ""}})
        EXPECT_EQ(info->GetElementName(c.id, c.kind).GetUTF8String(), c.name) << ScriptIDText(c.id);
    // An ID packs its four characters with the first in the highest byte: i is 0x69, S is 0x53, a
    // is 0x61 and q is 0x71.
    EXPECT_EQ(ScriptIDOf("iSaq"), 0x69536171u);
    EXPECT_EQ(ScriptIDText(0x69536171u), "iSaq");
    // Page items inherit what is declared for every page item.
    EXPECT_TRUE(info->IsA(scripttypes::kTextFrame, scripttypes::kPageItem));
    EXPECT_NE(info->FindMethod(scripttypes::kTextFrame, "remove", false), nullptr);
    EXPECT_EQ(ScriptUtils::GetWrongParameterTypeError(nullptr, kEchoText, kStringListType), kScriptWrongTypeError);
}

// Covers both directions of property access: a put refused on the application's property, then a
// put and a get that reach TestLogicProvider::AccessProperty.
TEST_F(ScriptModel, PreferenceObjectGetAndSetReachAccessProperty) {
    InterfacePtr<IScript> app(ScriptUtils::QueryApplicationScript());
    ScriptRequestData set(IScriptRequestData::kSetRequest);
    set.AddTarget(app.get());
    ScriptData one;
    one.SetReal(1);
    set.SetParameter(kPluginProperty, one);
    // kPluginProperty is registered with a trailing true that kTestValueProperty lacks, and the
    // put on it is refused, although the request itself is well formed.
    EXPECT_EQ(ScriptUtils::AccessProperty(app.get(), kPluginProperty, set), kScriptReadOnlyError);

    InterfacePtr<IScript> plugin = PluginObject();
    ASSERT_TRUE(plugin);
    // The preference object stands for the application workspace.
    const UIDList objects = ScriptUtils::ObjectList(plugin.get());
    ASSERT_EQ(objects.Length(), 1);
    EXPECT_EQ(objects.GetRef(0), Session::Get()->GetActiveWorkspace());

    ScriptRequestData put(IScriptRequestData::kSetRequest);
    ScriptData v;
    v.SetPMString(PMString("stored", PMString::kDontTranslateDuringCall));
    // A put carries its new value as a parameter under the property's own ID, which is where the
    // provider reads it. A get returns its value under the same ID.
    put.SetParameter(kTestValueProperty, v);
    EXPECT_EQ(ScriptUtils::AccessProperty(plugin.get(), kTestValueProperty, put), kSuccess);
    ScriptRequestData get(IScriptRequestData::kGetRequest);
    EXPECT_EQ(ScriptUtils::AccessProperty(plugin.get(), kTestValueProperty, get), kSuccess);
    PMString back;
    ASSERT_NE(get.GetReturnData(plugin.get(), kTestValueProperty), nullptr);
    get.GetReturnData(plugin.get(), kTestValueProperty)->GetPMString(back);
    EXPECT_EQ(back.GetUTF8String(), "stored");
    // One put and one get must each reach the provider exactly once; a second hidden read would
    // show up here as 2.
    EXPECT_EQ(State().valueSets, 1);
    EXPECT_EQ(State().valueGets, 1);
    // An undeclared property does not reach the provider.
    EXPECT_EQ(ScriptUtils::AccessProperty(plugin.get(), ScriptIDOf("none"), get), kScriptPropertyNotSupportedError);
}

// Script objects can outlive what they stand for. The test holds on to a page, a document and a
// section script, removes the objects underneath, and expects ObjectList to answer with an empty
// list and not a stale reference.
TEST_F(ScriptModel, ParentsTurnIntoTheirObjectsUntilTheyAreGone) {
    // With two pages the document still has one after the deletion below, so losing the page and
    // losing the document are checked separately.
    IDataBase* db = DocumentBuilder().FacingPages(false).Spreads({1, 1}).Build();
    ASSERT_NE(db, nullptr);
    const UIDRef page = PageRef(db, 1);
    InterfacePtr<IScript> pageScript(ScriptUtils::QueryScript(page));
    InterfacePtr<IScript> docScript(ScriptUtils::QueryScript(LayoutUtils::GetDocument(db)));
    ASSERT_TRUE(pageScript && docScript);
    EXPECT_EQ(pageScript->GetObjectType(), scripttypes::kPage);
    EXPECT_EQ(docScript->GetObjectType(), scripttypes::kDocument);
    EXPECT_EQ(ScriptUtils::ObjectList(pageScript.get()), UIDList(page));

    ScriptData section;
    // The section has no reference of its own in this model: its script resolves to the document,
    // so it is expected to come up empty when the document closes, not when the page goes.
    ASSERT_EQ(ScriptUtils::GetNthObject(docScript.get(), scripttypes::kSection, 0, section), kSuccess);
    IScript* raw = nullptr;
    ASSERT_EQ(section.GetObject(raw), kSuccess);
    InterfacePtr<IScript> sectionScript(raw);
    EXPECT_EQ(sectionScript->GetObjectIndex(), 0);
    EXPECT_EQ(ScriptUtils::ObjectList(sectionScript.get()), UIDList(LayoutUtils::GetDocument(db)));

    ASSERT_EQ(LayoutCmds::DeletePages(UIDList(page)), kSuccess);
    EXPECT_EQ(ScriptUtils::ObjectList(pageScript.get()).Length(), 0);
    // After this call db is not used again; the remaining checks go through the script pointers
    // alone.
    ASSERT_EQ(DocUtils::CloseDocument(LayoutUtils::GetDocument(db)), kSuccess);
    EXPECT_EQ(ScriptUtils::ObjectList(docScript.get()).Length(), 0);
    EXPECT_EQ(ScriptUtils::ObjectList(sectionScript.get()).Length(), 0);
}

// The fixture started its session with empty arguments, hence the failure first. The second
// session is started with the switch and is the one TearDown stops. The folder is not created, so
// success says nothing about whether it exists.
TEST_F(ScriptModel, ScriptsFolderComesFromTheCommandLine) {
    IDFile folder;
    EXPECT_EQ(ScriptUtils::GetScriptsFolder(folder), kFailure);
    SessionOptions options;
    options.arguments = {"--scripts", Path("scripts")};
    Session::Start(options);
    ASSERT_EQ(ScriptUtils::GetScriptsFolder(folder), kSuccess);
    EXPECT_EQ(folder.GetPath(), Path("scripts"));
}

// The expected list is in name order although b.jsx is written before a.jsxbin. Files of every
// extension are listed, and the subfolder appears as an entry while deep.jsx inside it does not.
TEST_F(ScriptModel, FolderTraverserListsOneLevel) {
    std::filesystem::create_directories(fTemp / "handlers" / "sub");
    Write("handlers/b.jsx", "");
    Write("handlers/a.jsxbin", "");
    Write("handlers/notes.txt", "");
    Write("handlers/sub/deep.jsx", "");

    std::unique_ptr<MFolderTraverser> traverser;
    // The function fills a unique_ptr, so calling it again with the same one replaces the
    // traverser and frees the old one.
    newFolderTraverser(traverser, IDFile(Path("handlers")));
    std::vector<std::string> names;
    std::set<std::string> folders;
    IDFile entry;
    while (traverser->Next(&entry)) {
        names.push_back(entry.GetFileName());
        if (FileUtils::IsDirectory(entry)) folders.insert(entry.GetFileName());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"a.jsxbin", "b.jsx", "notes.txt", "sub"}));
    EXPECT_EQ(folders, std::set<std::string>{"sub"});

    // The slot takes a new traverser; a missing folder lists nothing.
    newFolderTraverser(traverser, IDFile(Path("missing")));
    EXPECT_FALSE(traverser->IsValid());
    EXPECT_FALSE(traverser->Next(&entry));
    // Files only, or folders only.
    MFolderTraverser onlyFolders(IDFile(Path("handlers")), 0, 0, 1, 1);
    ASSERT_TRUE(onlyFolders.Next(&entry));
    EXPECT_EQ(entry.GetFileName(), "sub");
    // The folder also holds three files, so ending after "sub" shows that they were skipped.
    EXPECT_FALSE(onlyFolders.Next(&entry));
}

}  // namespace
}  // namespace scripttest
