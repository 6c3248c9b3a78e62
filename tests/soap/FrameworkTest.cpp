// The message class framework, through a test class that has every member kind.
#include "logic/soap/SoapTypes.h"
#include "logic/soap/detail/Registry.h"
#include "tests/soap/SoapTestSupport.h"
#include "tests/soap/TestNode.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

using soaptest::Context;

namespace {

// The search moves on by one character, so overlapping matches count: "aa" occurs twice in "aaa".
std::size_t count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + 1)) ++n;
    return n;
}

// Reads the body's test:Node (any tag) into a new object.
int readNode(Context& c, const std::string& body, test__Node*& node) {
    // Callers pass an uninitialised pointer, and some look at it after a failed read, so it is
    // cleared first.
    node = nullptr;
    // The assignment is also the lambda's result: a null object counts as a failed read. The
    // object belongs to the context and must not be used after it is gone.
    return c.readEnvelope(body, [&](struct soap* s) { return (node = soap_in_test__Node(s, nullptr, nullptr, nullptr)); });
}

}  // namespace

// Fills nearly every member of one object, compares the XML word for word, then reads that XML in
// a second context and compares the members. A mistake made the same way in writing and reading is
// thus still caught by the text.
TEST(MessageFramework, WritesAttributesFirstAndMembersInOrderAndReadsEverythingBack) {
    Context c;
    test__Node n;
    n.label = "a&\"b";
    int rank = 3;
    n.rank = &rank;
    n.flag = true;
    // 2 to the 40th does not fit in 32 bits, so a conversion that narrows the value would show in
    // the text. The negative value given to big does the same for elements.
    n.stamp = std::int64_t(1) << 40;
    n.name = "x<y";
    std::string note = "note";
    n.note = &note;
    n.count = -5;
    n.big = -(std::int64_t(1) << 50);
    // 0.25 and the 0.5 below are exact in binary, which allows an equality check after the trip
    // through text.
    n.ratio = 0.25;
    n.active = true;
    n.tags = {"t1", ""};
    n.numbers = {1, 2};
    n.weights = {0.5};
    unsigned char bytes[] = {1, 2, 3};
    // The member points at the array and does not copy it, so the array has to last until the
    // object is written. The bytes 1, 2, 3 come out as AQID in base64.
    n.data.__ptr = bytes;
    n.data.__size = 3;
    test__Node child;
    child.label = "c";
    n.children = {&child, nullptr};

    const std::string text = c.writeEnvelope([&](struct soap* s) { return n.soap_put(s, "test:Node", nullptr); });
    ASSERT_FALSE(text.empty()) << c->error;
    EXPECT_EQ(soaptest::xmllint(text), "");
    // Besides the escaping, this fixes how null pointers are treated: the required member must
    // appears as a nil element, while null optional ones leave no trace. The child writes flag and
    // stamp at their default values, because these are plain values, but not rank, which is a null
    // pointer.
    EXPECT_NE(text.find("<test:Node label=\"a&amp;&quot;b\" rank=\"3\" flag=\"true\" stamp=\"1099511627776\">"
                        "<name>x&lt;y</name><note>note</note><count>-5</count><big>-1125899906842624</big>"
                        "<ratio>0.25</ratio><active>true</active><must xsi:nil=\"true\"/>"
                        "<children label=\"c\" flag=\"false\" stamp=\"0\">"),
              std::string::npos)
        << text;
    // The null entry and the null optional members are left out; empty texts are written.
    EXPECT_EQ(count(text, "<children"), 1u);
    EXPECT_NE(text.find("<tags>t1</tags><tags></tags><numbers>1</numbers><numbers>2</numbers>"
                        "<weights>0.5</weights><data>AQID</data></test:Node>"),
              std::string::npos)
        << text;
    // Tag names alone identify the types here. Neither type attributes nor ids may slip into the
    // document.
    EXPECT_EQ(text.find("xsi:type"), std::string::npos);
    EXPECT_EQ(text.find(" id="), std::string::npos);

    Context r;
    test__Node* got = nullptr;
    ASSERT_EQ(r.readText(text, [&](struct soap* s) { return (got = soap_in_test__Node(s, "test:Node", nullptr, nullptr)); }),
              SOAP_OK);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->soap, static_cast<struct soap*>(r));
    EXPECT_EQ(got->label, n.label);
    ASSERT_NE(got->rank, nullptr);
    EXPECT_EQ(*got->rank, 3);
    EXPECT_TRUE(got->flag);
    EXPECT_EQ(got->stamp, n.stamp);
    EXPECT_EQ(got->name, n.name);
    ASSERT_NE(got->note, nullptr);
    EXPECT_EQ(*got->note, "note");
    EXPECT_EQ(got->count, -5);
    EXPECT_EQ(got->big, n.big);
    EXPECT_EQ(got->ratio, 0.25);
    EXPECT_TRUE(got->active);
    EXPECT_EQ(got->maybe, nullptr);
    EXPECT_EQ(got->next, nullptr);
    // The nil element written for must reads back as a null pointer.
    EXPECT_EQ(got->must, nullptr);
    // Two entries went in and one comes back, since the null entry was not written. Positions in
    // such a list do not survive the trip.
    ASSERT_EQ(got->children.size(), 1u);
    EXPECT_EQ(got->children[0]->label, "c");
    EXPECT_EQ(got->tags, (std::vector<std::string>{"t1", ""}));
    EXPECT_EQ(got->numbers, (std::vector<int>{1, 2}));
    EXPECT_EQ(got->weights, (std::vector<double>{0.5}));
    ASSERT_EQ(got->data.__size, 3);
    // The expected text has no zero byte, so the comparison covers all three bytes.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(got->data.__ptr), 3), "\x01\x02\x03");
}

TEST(MessageFramework, ReadsChildrenByNameWhateverTheirOrderAndSkipsWhatNoMemberTakes) {
    struct Case {
        const char* what;
        std::string body;
        std::function<void(const test__Node&)> check;
    };
    const Case cases[] = {
        {"children in another order", "<count>3</count><ratio>1.5</ratio><name>N</name>",
         [](const test__Node& n) {
             // Children are matched to members by name, so the order in which they arrive does not
             // matter.
             EXPECT_EQ(n.name, "N");
             EXPECT_EQ(n.count, 3);
             EXPECT_EQ(n.ratio, 1.5);
         }},
        {"unknown child with nested content", "<name>N</name><other a=\"1\"><deep><deeper>x</deeper></deep>t</other><count>4</count>",
         [](const test__Node& n) {
             // The whole unknown subtree has to be consumed, nested elements and text included.
             // Otherwise the reader would stop inside it and never reach count.
             EXPECT_EQ(n.name, "N");
             EXPECT_EQ(n.count, 4);
         }},
        {"prefixed child named like a member", "<test:name>P</test:name><count>1</count>",
         [](const test__Node& n) {
             // The members are unqualified, so an element with a prefix is a different name and is
             // skipped like an unknown one. The count behind it is still read.
             EXPECT_EQ(n.name, "");
             EXPECT_EQ(n.count, 1);
         }},
        {"second element for a single member", "<name>first</name><name>second</name><next label=\"a\"/><next label=\"b\"/>",
         [](const test__Node& n) {
             // The first element fills the member. Later ones find no member that takes them and
             // are skipped, both for a text and for an object.
             EXPECT_EQ(n.name, "first");
             ASSERT_NE(n.next, nullptr);
             EXPECT_EQ(n.next->label, "a");
         }},
        {"nil text, nil optional text, nil pointer", "<name xsi:nil=\"true\"/><note xsi:nil=\"true\"></note><next xsi:nil=\"1\"/>",
         [](const test__Node& n) {
             // What nil gives depends on the member: an empty text when held by value, null when
             // held by pointer.
             EXPECT_EQ(n.name, "");
             EXPECT_EQ(n.note, nullptr);
             EXPECT_EQ(n.next, nullptr);
         }},
        {"nil list entries", "<children xsi:nil=\"true\"/><children label=\"k\"/><tags xsi:nil=\"true\"/><tags>t</tags>",
         [](const test__Node& n) {
             // A nil entry keeps its place in the list, as null among pointers and as an empty
             // text among strings, so later entries do not move up.
             ASSERT_EQ(n.children.size(), 2u);
             EXPECT_EQ(n.children[0], nullptr);
             EXPECT_EQ(n.children[1]->label, "k");
             EXPECT_EQ(n.tags, (std::vector<std::string>{"", "t"}));
         }},
        {"two runs of one list", "<tags>a</tags><name>x</name><tags>b</tags><numbers>1</numbers><tags>c</tags>",
         [](const test__Node& n) { EXPECT_EQ(n.tags, (std::vector<std::string>{"a", "b", "c"})); }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        // Each case gets its own context, so no error or object is carried over from the one
        // before.
        Context c;
        test__Node* node;
        ASSERT_EQ(readNode(c, "<test:Node label=\"L\">" + test.body + "</test:Node>", node), SOAP_OK);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->label, "L");
        test.check(*node);
    }
}

TEST(MessageFramework, IgnoresAnXsiTypeOnAClassElementAndDefaultsWhatIsMissing) {
    Context c;
    test__Node* node;
    // The type attribute names test:Plain, and level is a member of that class. The reader that
    // was called decides the class all the same, and level is skipped as unknown.
    ASSERT_EQ(readNode(c, "<test:Node xsi:type=\"test:Plain\" label=\"L\"><level>3</level></test:Node>", node), SOAP_OK);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->soap_type(), qsoap::kTestTypes + 1);
    EXPECT_EQ(node->rank, nullptr);
    EXPECT_FALSE(node->flag);
    EXPECT_EQ(node->count, 0);

    // Defaults given by a class hold for plain construction, soap_default and creation by id.
    test__Plain plain;
    EXPECT_EQ(plain.level, 7);
    EXPECT_EQ(plain.soap, nullptr);
    // The members are changed first, so that the checks below show soap_default setting them again
    // and not merely leaving them alone.
    plain.level = 1;
    plain.text = "x";
    plain.soap_default(c);
    EXPECT_EQ(plain.level, 7);
    EXPECT_EQ(plain.text, "");
    EXPECT_EQ(plain.soap, static_cast<struct soap*>(c));
    // The context owns this object and frees it with the others, so the test must not delete it.
    auto* made = static_cast<test__Plain*>(soap_instantiate(c, qsoap::kTestTypes + 2, nullptr, nullptr, nullptr));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->level, 7);
    EXPECT_EQ(made->soap, static_cast<struct soap*>(c));
    // soap_alloc returns an object that is tied to no context. The caller has to delete it, hence
    // the unique_ptr.
    std::unique_ptr<test__Plain> alloc(plain.soap_alloc());
    EXPECT_EQ(alloc->soap, nullptr);
}

TEST(MessageFramework, AnObjectFreesOnlyWhatItHoldsByValue) {
    // Optional members and lists point at what their owner keeps: the caller
    // here, the context for an object read. Destroying the object leaves them.
    std::string note = "the caller's";
    test__Node child;
    child.label = "child";
    auto* node = new test__Node;
    node->note = &note;
    node->next = &child;
    // The same child is reachable three times and lives on the stack, so a destructor that deleted
    // its members would free memory that never came from new, and do so repeatedly.
    node->children = {&child, &child};
    node->tags = {"held by value"};
    delete node;
    EXPECT_EQ(note, "the caller's");
    EXPECT_EQ(child.label, "child");
}

TEST(MessageFramework, AnEnvelopeElementAmongChildrenEndsTheReadWithATagMismatch) {
    Context c;
    test__Node* node;
    // Unknown children are normally skipped. An element of the envelope namespace is the
    // exception: it ends the read with an error, and although name was already read, no object is
    // handed out.
    EXPECT_EQ(readNode(c, "<test:Node label=\"L\"><name>a</name><SOAP-ENV:Fault><faultcode>x</faultcode></SOAP-ENV:Fault></test:Node>",
                       node),
              SOAP_TAG_MISMATCH);
    EXPECT_EQ(node, nullptr);
}

TEST(MessageFramework, StrictModeRequiresWhatTheClassRequires) {
    struct Case {
        const char* what;
        const char* element;
        int strictError;
    };
    // The first row is the smallest element that satisfies the class, and the other rows each
    // leave something out. A missing attribute is reported as SOAP_REQUIRED, a missing element as
    // SOAP_OCCURS. The pair list needs two entries, so one is too few.
    const Case cases[] = {
        {"complete", "<test:Node label=\"L\"><name/><count>1</count><must/><pair/><pair/></test:Node>", SOAP_OK},
        {"required element missing", "<test:Node label=\"L\"><count>1</count><must/><pair/><pair/></test:Node>", SOAP_OCCURS},
        {"required pointer missing", "<test:Node label=\"L\"><name/><count>1</count><pair/><pair/></test:Node>", SOAP_OCCURS},
        {"required pointer nil", "<test:Node label=\"L\"><name/><count>1</count><must xsi:nil=\"true\"/><pair/><pair/></test:Node>",
         SOAP_OCCURS},
        {"list below its least count", "<test:Node label=\"L\"><name/><count>1</count><must/><pair/></test:Node>", SOAP_OCCURS},
        {"required attribute missing", "<test:Node><name/><count>1</count><must/><pair/><pair/></test:Node>", SOAP_REQUIRED},
        {"element without content", "<test:Node label=\"L\"/>", SOAP_OCCURS},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        Context loose;
        test__Node* node;
        // Without strict mode the same elements are all accepted, whatever they lack.
        EXPECT_EQ(readNode(loose, test.element, node), SOAP_OK);
        Context strict;
        strict.setStrict(true);
        EXPECT_EQ(readNode(strict, test.element, node), test.strictError);
    }
}

TEST(MessageFramework, ListsStopAtTheMaximumOccurrenceCount) {
    auto body = [](std::size_t entries) {
        std::string b = "<test:Node label=\"L\">";
        // An entry is 21 characters long, so 24 for each leaves room for the enclosing element as
        // well and the string need not grow.
        b.reserve(entries * 24);
        for (std::size_t i = 0; i < entries; ++i) b += "<children label=\"x\"/>";
        return b + "</test:Node>";
    };
    Context c;
    // The sizes used below lie on either side of this limit, so the test says nothing if the
    // default is another value.
    ASSERT_EQ(c->maxoccurs, 100000u);
    test__Node* node;
    ASSERT_EQ(readNode(c, body(100000), node), SOAP_OK);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->children.size(), 100000u);
    Context over;
    // One entry beyond the limit fails the whole read. The list is not cut down to the allowed
    // length.
    EXPECT_EQ(readNode(over, body(100001), node), SOAP_OCCURS);
    EXPECT_EQ(node, nullptr);
}

TEST(MessageFramework, RecursiveMembersEndACycleAndRepeatSiblings) {
    Context c;
    test__Node a, b;
    a.label = "a";
    b.label = "b";
    a.next = &a;            // contains itself
    a.children = {&b, &b};  // the same object twice side by side
    b.next = &a;            // and back to the outer object
    const std::string text = c.writeEnvelope([&](struct soap* s) { return a.soap_put(s, "test:Node", nullptr); });
    ASSERT_FALSE(text.empty()) << c->error;
    EXPECT_EQ(soaptest::xmllint(text), "");
    // a as its own next without the inner occurrence; b written at each of its
    // places, and a inside b only where a is not being written already.
    EXPECT_EQ(count(text, "<next label=\"a\""), 3u) << text;
    // The counts fit a writer that marks objects reached through a member, but not the outermost
    // one. The outer a writes its next, an a with two b inside, whose own next is left out: one
    // next, two children. The outer a then writes its two b, each with a next a, in which both a
    // and b are already being written: two more next, two more children. Together that is 3 and 4.
    EXPECT_EQ(count(text, "<children label=\"b\""), 4u) << text;
    // Inner occurrences of a carry the name of the member that holds them, so this tag appears for
    // the outermost object only.
    EXPECT_EQ(count(text, "<test:Node"), 1u);

    // Written twice (counting and sending), the text is the same both times.
    Context twice;
    const std::string again = twice.writeEnvelope([&](struct soap* s) { return a.soap_put(s, "test:Node", nullptr); });
    // Both texts come from the same two objects, so a mark left behind by the first writing would
    // make the second one shorter.
    EXPECT_EQ(again, text);

    // A context left in SOAP encoding still writes a plain tree.
    Context encoded;
    encoded->encodingStyle = "";
    const std::string plain = encoded.writeEnvelope([&](struct soap* s) { return a.soap_put(s, "test:Node", nullptr); });
    EXPECT_EQ(plain.find(" id="), std::string::npos) << plain;
    // SOAP encoding writes an object met more than once a single time, with an id, and refers to
    // it by href. Both a and b are met repeatedly here, so either attribute would show up if that
    // mode took effect.
    EXPECT_EQ(plain.find("href="), std::string::npos) << plain;
    EXPECT_EQ(count(plain, "<next label=\"a\""), 3u) << plain;
}

TEST(MessageFramework, DispatchReadsByXsiTypeOrTagAndReportsTheTypeId) {
    Context c;
    void* object = nullptr;
    // Starts at a value that is neither a type id nor the 0 reported on failure, so a type left
    // unset would be noticed.
    int type = -1;
    // The tag name any is not registered. The type attribute alone leads to the class.
    ASSERT_EQ(c.readEnvelope("<any xsi:type=\"test:Node\" label=\"D\"><name>d</name></any>",
                             [&](struct soap* s) { return (object = soap_getelement(s, nullptr, &type)); }),
              SOAP_OK);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(type, qsoap::kTestTypes + 1);
    EXPECT_EQ(static_cast<test__Node*>(object)->name, "d");

    // The prefix does not matter, the namespace does.
    ASSERT_EQ(c.readEnvelope("<t:Plain xmlns:t=\"urn:test\"><level>2</level></t:Plain>",
                             [&](struct soap* s) { return (object = soap_getelement(s, nullptr, &type)); }),
              SOAP_OK);
    EXPECT_EQ(type, qsoap::kTestTypes + 2);
    EXPECT_EQ(static_cast<test__Plain*>(object)->level, 2);

    ASSERT_EQ(c.readEnvelope("<xsd:string>s</xsd:string>",
                             [&](struct soap* s) { return (object = soap_getelement(s, nullptr, &type)); }),
              SOAP_OK);
    // A built-in schema type arrives as a std::string object, so the id has to be known before the
    // pointer is cast.
    EXPECT_EQ(type, qsoap::kStdStringType);
    EXPECT_EQ(*static_cast<std::string*>(object), "s");

    EXPECT_EQ(c.readEnvelope("<t:Unknown xmlns:t=\"urn:test\"/>",
                             [&](struct soap* s) { return (object = soap_getelement(s, nullptr, &type)); }),
              SOAP_TAG_MISMATCH);
    // A failed look-up overwrites both results of the earlier read, so nothing stale is left to be
    // taken for an answer.
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(type, 0);
}

TEST(MessageFramework, EveryRegisteredTypeIsCreatedAndDeletedUnderOneId) {
    // Objects are created and deleted by id, so two types sharing one would be deleted as the
    // wrong class.
    EXPECT_TRUE(qsoap::duplicateTypeIds().empty());
    Context c;
    for (const qsoap::TypeEntry* entry : qsoap::allTypes()) {
        SCOPED_TRACE(entry->id);
        size_t size = 0;
        void* object = soap_instantiate(c, entry->id, nullptr, nullptr, &size);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(size, entry->size);
        ASSERT_NE(c->clist, nullptr);
        // The newest object stands at the head of the context's clean-up list. Its entry must
        // carry the same id that created it, because soap_fdelete picks the destructor by that id.
        EXPECT_EQ(c->clist->ptr, object);
        EXPECT_EQ(c->clist->type, entry->id);
        EXPECT_EQ(c->clist->fdelete, &soap_fdelete);
    }
    EXPECT_EQ(soap_instantiate(c, 99999, nullptr, nullptr, nullptr), nullptr);
    int unknown = 0;
    // An entry made by hand and not linked into the context; -1 in the size place means a single
    // object, not an array. It points at a local variable, so the deleter must leave it alone and
    // answer -1 for the unknown id.
    soap_clist entry{nullptr, &unknown, 99999, -1, &soap_fdelete};
    EXPECT_EQ(soap_fdelete(c, &entry), -1);
    // 0 means that the first type is not derived from the second.
    EXPECT_EQ(soap_fbase(qsoap::kTestTypes + 1, qsoap::kTestTypes + 2), 0);
    // Everything made above goes with soap_destroy; LeakSanitizer checks.
}

// The first look-ups build the type index; calls on several threads may make
// them at once. Registering nothing asks for the index to be built again.
TEST(MessageFramework, ThreadsLookingTypesUpFirstAtOnceAllFindThem) {
    // The ids are collected before the threads start, so the threads share a list that no longer
    // changes.
    std::vector<int> ids;
    for (const qsoap::TypeEntry* entry : qsoap::allTypes()) ids.push_back(entry->id);
    // With no ids, the final comparison would be 0 against 0 and prove nothing.
    ASSERT_FALSE(ids.empty());
    constexpr int kThreads = 4;
    // A race shows only with some timings, so the first look-up is staged 20 times, each after the
    // index was marked for rebuilding.
    for (int round = 0; round < 20; ++round) {
        qsoap::registerTypes(nullptr, 0);
        std::atomic<int> waiting{kThreads};
        std::atomic<int> found{0};
        std::vector<std::thread> threads;
        for (int i = 0; i < kThreads; ++i) {
            threads.emplace_back([&] {
                // All start together, so that each may be the first.
                --waiting;
                while (waiting.load() > 0) std::this_thread::yield();
                int mine = 0;
                for (int id : ids) {
                    const qsoap::TypeEntry* entry = qsoap::findType(id);
                    // The id is compared as well, so an entry found in a half-built index under
                    // the wrong id does not count.
                    if (entry && entry->id == id) ++mine;
                }
                found += mine;
            });
        }
        // The threads use this round's local variables by reference, and a thread object destroyed
        // before it is joined ends the program. Both require joining before the assertion can
        // leave the function.
        for (std::thread& thread : threads) thread.join();
        ASSERT_EQ(found.load(), kThreads * static_cast<int>(ids.size())) << "round " << round;
    }
}
