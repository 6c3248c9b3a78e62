/*
 * Saves the model's document through a document helper and checks the path, the calls made and the
 * counter, then the two ways it can fail.
 */
#include "logic/core/dtpTOVAStringUtils.h"
#include "tests/model/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using RecordDocument = ModelTest;

TEST_F(RecordDocument, TheDocumentHelperSavesTheDocumentInTheCommsFolder) {
    fakes::FakeDocumentHelper helper(model);
    ASSERT_TRUE(log().recordDocument(&helper, 7));
    ASSERT_EQ(model.fSavedPaths.size(), 1u);
    const std::wstring path = model.fSavedPaths[0];
    EXPECT_EQ(path, log().recordedDocumentPath(7));
    // These 19 characters are the file name: the caller's 7 padded to five digits, then
    // _Document.indd.
    EXPECT_EQ(path.substr(path.size() - 19), L"00007_Document.indd");
    EXPECT_EQ(model.fSavedRelative, std::vector<bool>{false}) << "a full path, not one in the document folder";
    EXPECT_TRUE(std::filesystem::exists(dtpTOVAStringUtils::toUTF8(path)));
    EXPECT_EQ(model.fLog.calls("doc."), std::vector<std::string>{"doc.saveDocumentAs"});
    EXPECT_EQ(log().fResponseCounter, 1u) << "the caller's number; no counter moves";

    // A failing save and a null helper both answer false and add no path.
    model.fLog.fFail = {"doc.saveDocumentAs"};
    EXPECT_FALSE(log().recordDocument(&helper, 8));
    EXPECT_FALSE(log().recordDocument(nullptr, 9));
    EXPECT_EQ(model.fSavedPaths.size(), 1u);
}

}  // namespace
