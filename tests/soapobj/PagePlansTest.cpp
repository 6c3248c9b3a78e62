// Page plans: cells, mounts, plan variants and automatic pagination.
#include "logic/soap/ObjectRetrievalWSPagePlans.h"
#include "logic/soap/ObjectRetrievalWSRefs.h"
#include "tests/soapobj/ObjTestSupport.h"

using soapobj::reading;
using soapobj::Reader;
using soapobj::written;

// Checks the XML that the bindings for cells, mounts, plan variants, plans and automatic pages
// write and read. Most cases build objects on the stack, link them by raw pointer and compare the
// text from written() character by character, so a change in attribute or element order fails here
// too. Others parse literal text through a Reader, leniently or with true as second argument for
// strict mode, and look at the result or at r.error. Pointer members stand for optional parts, so
// null against set is what many checks are about.
TEST(ObjPagePlans, ACellMountWithoutObjectWritesItNilAndStrictModeRejectsIt) {
    obj__CellMount mount;
    const std::string text = written(mount);
    EXPECT_EQ(text, "<x isTemplate=\"false\"><objectID xsi:nil=\"true\"/></x>");

    Reader r;
    // A lenient read takes the nil objectID as a null pointer. The same text read strictly gives
    // no object and SOAP_OCCURS, so an empty mount can be written but not read back in strict
    // mode.
    const obj__CellMount* lax = r.read<obj__CellMount>(text);
    ASSERT_NE(lax, nullptr) << r.error;
    EXPECT_EQ(lax->objectID, nullptr);
    EXPECT_EQ(r.read<obj__CellMount>(text, true), nullptr);
    EXPECT_EQ(r.error, SOAP_OCCURS);
    // A missing objectID fails with the same code as a nil one. isTemplate is given here so that a
    // missing attribute cannot be the cause.
    r.read<obj__CellMount>("<x isTemplate=\"true\"/>", true);
    EXPECT_EQ(r.error, SOAP_OCCURS);

    obj__ObjectRef product;
    product.objectID = "p1";
    product.objectTypeID = "Product";
    std::string version = "v2";
    // The mount only points at product and version, so both locals must live until written(mount)
    // has run.
    mount.objectID = &product;
    mount.placeVersion = &version;
    mount.isTemplate = true;
    // The repeated ID is deliberate: the list must come back with both copies, not as a set.
    mount.filterVersionObjectIDList = {"v1", "v1"};
    const obj__CellMount* back = r.read<obj__CellMount>(written(mount), true);
    ASSERT_NE(back, nullptr) << r.error;
    ASSERT_NE(back->objectID, nullptr);
    EXPECT_EQ(back->objectID->objectID, "p1");
    EXPECT_EQ(back->objectID->objectTypeID, "Product");
    EXPECT_EQ(*back->placeVersion, "v2");
    EXPECT_TRUE(back->isTemplate);
    EXPECT_EQ(back->filterVersionObjectIDList, (std::vector<std::string>{"v1", "v1"}));
    EXPECT_EQ(back->priceTemplate, nullptr);  // a null price template writes nothing
}

TEST(ObjPagePlans, ACellWritesItsOptionalAttributesOnlyWhenSet) {
    obj__PageCell cell;
    cell.l = 10;
    cell.t = 20.25;
    cell.r = 110;
    cell.b = 220;
    cell.mode = 3;
    // The edges and mode are plain members and appear in the text, while the null pointers leave
    // no attribute at all.
    EXPECT_EQ(written(cell), "<x l=\"10\" t=\"20.25\" r=\"110\" b=\"220\" mode=\"3\"></x>");

    std::string offer = "2 for 1", id = "";
    bool note = true, pickup = false;
    // A set pointer counts, not the value behind it: the empty id gives cellId="" and the false
    // pickup gives cellPickup="false". The attributes keep their fixed place, so offer comes
    // before mode although it was set later.
    cell.offer = &offer;
    cell.noteStatus = &note;
    cell.cellId = &id;
    cell.cellPickup = &pickup;
    EXPECT_EQ(written(cell), "<x l=\"10\" t=\"20.25\" r=\"110\" b=\"220\" offer=\"2 for 1\" mode=\"3\" "
                             "noteStatus=\"true\" cellId=\"\" cellPickup=\"false\"></x>");

    Reader r;
    // The two mounts are separated by a text element, yet strict mode accepts this and gathers
    // both into one vector in document order. isTemplate="0" is read as a boolean.
    const obj__PageCell* read = r.read<obj__PageCell>(
        "<x l=\"1\" t=\"2\" r=\"3\" b=\"4\" mode=\"7\"><mounts isTemplate=\"0\"><objectID objectTypeID=\"P\">"
        "<objectID>a</objectID></objectID></mounts><text>note</text><mounts xsi:nil=\"true\"/></x>",
        true);
    ASSERT_NE(read, nullptr) << r.error;
    EXPECT_EQ(read->mode, 7);  // placement takes an unknown mode as 0; the binding keeps it
    EXPECT_EQ(read->noteStatus, nullptr);
    EXPECT_EQ(*read->text, "note");
    ASSERT_EQ(read->mounts.size(), 2u);
    EXPECT_EQ(read->mounts[0]->objectID->objectID, "a");
    // The nil mount keeps its place as a null entry, so the size is 2 and code that walks mounts
    // has to test each pointer.
    EXPECT_EQ(read->mounts[1], nullptr);
}

TEST(ObjPagePlans, PlanVariantsNestAndACycleEndsWhereItCloses) {
    obj__PlanVariant inner, middle, outer;
    inner.name = "inner";
    middle.name = "middle";
    // The chain is three deep, outer to middle to inner, to show that nested variants are read at
    // each level and that the innermost list ends up empty.
    middle.priceVariants = {&inner};
    outer.name = "outer";
    bool isDefault = true;
    outer.isDefault = &isDefault;
    outer.mountLayers = {"Prices", "Text"};
    outer.priceVariants = {&middle};
    obj__PagePlan plan;
    plan.planVariants = {&outer};

    Reader r;
    const obj__PagePlan* back = r.roundTrip(plan);
    ASSERT_NE(back, nullptr) << r.error;
    ASSERT_EQ(back->planVariants.size(), 1u);
    const obj__PlanVariant* v = back->planVariants[0];
    EXPECT_EQ(v->name, "outer");
    ASSERT_NE(v->isDefault, nullptr);
    EXPECT_TRUE(*v->isDefault);
    EXPECT_EQ(v->mountLayers, (std::vector<std::string>{"Prices", "Text"}));
    ASSERT_EQ(v->priceVariants.size(), 1u);
    EXPECT_EQ(v->priceVariants[0]->name, "middle");
    ASSERT_EQ(v->priceVariants[0]->priceVariants.size(), 1u);
    EXPECT_EQ(v->priceVariants[0]->priceVariants[0]->name, "inner");
    EXPECT_TRUE(v->priceVariants[0]->priceVariants[0]->priceVariants.empty());

    // A variant that holds itself is written once; its sibling is written in full.
    inner.priceVariants = {&outer};
    // There are now two ways back to outer: directly from its own list, and through middle and
    // inner. Both are dropped while outer is still being written, so the text holds outer, middle
    // and inner once each and inner has no priceVariants.
    outer.priceVariants = {&outer, &middle};
    const std::string text = written(plan);
    EXPECT_EQ(text,
              "<x width=\"0\" height=\"0\" documentPageCount=\"0\" pubTemplateSpreadIndexForLeftPage=\"0\" "
              "pubTemplateSpreadIndexForRightPage=\"0\"><status></status>"
              "<planVariants isDefault=\"true\"><name>outer</name><versionObjectID></versionObjectID>"
              "<contextID></contextID><mountLayers>Prices</mountLayers><mountLayers>Text</mountLayers>"
              "<priceVariants><name>middle</name><versionObjectID></versionObjectID><contextID></contextID>"
              "<priceVariants><name>inner</name><versionObjectID></versionObjectID><contextID></contextID>"
              "<info></info></priceVariants><info></info></priceVariants><info></info></planVariants></x>");
}

TEST(ObjPagePlans, APlanReadsItsAttributesAndKeepsAbsentOptionalsNull) {
    Reader r;
    // The versionObjectIDList elements stand on both sides of cells and pubPageID. They still end
    // up in one list, v1 before v2, even in strict mode.
    const obj__PagePlan* plan = r.read<obj__PagePlan>(
        "<x width=\"595.5\" height=\"842\" documentPageCount=\"4\" pubTemplateSpreadIndexForLeftPage=\"1\" "
        "pubTemplateSpreadIndexForRightPage=\"2\"><status>OK</status><versionObjectIDList>v1</versionObjectIDList>"
        "<cells l=\"0\" t=\"0\" r=\"1\" b=\"1\" mode=\"0\"/><pubPageID>pg</pubPageID>"
        "<versionObjectIDList>v2</versionObjectIDList></x>",
        true);
    ASSERT_NE(plan, nullptr) << r.error;
    // 595.5 has an exact binary form, so comparing the doubles for equality is sound.
    EXPECT_EQ(plan->width, 595.5);
    EXPECT_EQ(plan->documentPageCount, 4);
    EXPECT_EQ(plan->pubTemplateSpreadIndexForRightPage, 2);
    EXPECT_EQ(plan->useMarkets, nullptr);
    EXPECT_EQ(plan->versionObjectIDList, (std::vector<std::string>{"v1", "v2"}));
    EXPECT_EQ(plan->cells.size(), 1u);
    EXPECT_EQ(*plan->pubPageID, "pg");
    EXPECT_EQ(plan->pickupPageID, nullptr);

    obj__PagePlan markets;
    // False behind a set pointer must survive the round trip as a set pointer, unlike the plan
    // above, where the absent attribute gave null.
    bool useMarkets = false;
    markets.useMarkets = &useMarkets;
    const obj__PagePlan* back = r.roundTrip(markets);
    ASSERT_NE(back, nullptr);
    ASSERT_NE(back->useMarkets, nullptr);
    EXPECT_FALSE(*back->useMarkets);

    obj__ObjectRef a, b;
    a.objectID = "1";
    b.objectID = "2";
    obj__AutoPage page;
    // A null entry is skipped without a nil element in its place: three entries go in and two
    // objects elements come out, in order.
    page.objects = {&a, nullptr, &b};
    EXPECT_EQ(written(page), "<x><objects objectTypeID=\"\"><objectID>1</objectID></objects>"
                             "<objects objectTypeID=\"\"><objectID>2</objectID></objects></x>");
}

TEST(ObjPagePlans, StrictModeAndAttributeConversionFailures) {
    const std::string planAttributes = "width=\"1\" height=\"1\" documentPageCount=\"1\" "
                                       "pubTemplateSpreadIndexForLeftPage=\"0\" pubTemplateSpreadIndexForRightPage=\"0\"";
    // Each row gives a label, a reader, the input, the code expected in strict mode and the code
    // expected in lenient mode. A missing attribute gives SOAP_REQUIRED and a missing element
    // SOAP_OCCURS, both in strict mode only. A value that does not convert gives SOAP_TYPE in both
    // modes. The cell with l="left" also lacks its other edges and mode, yet SOAP_TYPE is
    // reported, so conversion fails before the check for missing attributes.
    soapobj::expectErrorsByMode({
        {"plan without children", reading<obj__PagePlan>(), "<x " + planAttributes + "/>", SOAP_OCCURS, SOAP_OK},
        {"plan without height", reading<obj__PagePlan>(), "<x width=\"1\"><status/></x>", SOAP_REQUIRED, SOAP_OK},
        {"cell without mode", reading<obj__PageCell>(), "<x l=\"0\" t=\"0\" r=\"0\" b=\"0\"/>", SOAP_REQUIRED,
         SOAP_OK},
        {"variant without info", reading<obj__PlanVariant>(),
         "<x><name/><versionObjectID/><contextID/></x>", SOAP_OCCURS, SOAP_OK},
        {"variant complete", reading<obj__PlanVariant>(), "<x><info/><contextID/><versionObjectID/><name/></x>",
         SOAP_OK, SOAP_OK},
        {"mount without isTemplate", reading<obj__CellMount>(),
         "<x><objectID objectTypeID=\"P\"><objectID>1</objectID></objectID></x>", SOAP_REQUIRED, SOAP_OK},
        {"edge not a double", reading<obj__PageCell>(), "<x l=\"left\"/>", SOAP_TYPE, SOAP_TYPE},
        {"useMarkets not a bool", reading<obj__PagePlan>(), "<x " + planAttributes + " useMarkets=\"2\"/>", SOAP_TYPE, SOAP_TYPE},
        {"empty auto page", reading<obj__AutoPage>(), "<x/>", SOAP_OK, SOAP_OK},
    });
}
