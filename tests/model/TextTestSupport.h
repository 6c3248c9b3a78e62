// The text item tests: the model's log with the text item's categories and a
// document of text chains whose tags log what they are asked.
#pragma once

#include "logic/model/dtpPageItemText.h"
#include "tests/model/ModelTestSupport.h"
#include "tests/support/model/FakeTextKit.h"

#include <string>
#include <vector>

class TextItemTest : public ModelTest {
protected:
    std::vector<const char*> moreCategories() const override {
        return {"logic/model/dtpPageItemText.cpp", "logic/model/dtpPageItemTextQueries.cpp",
                "logic/model/dtpPageItemTextTemplates.cpp", "logic/model/dtpPageItemTextDetails.cpp",
                "dtpPageItemText", "dtpPageItemText::adjust", "convertToTemplate"};
    }
    // The tag calls of one kind ("process", "queries", "action"), in order.
    std::vector<std::wstring> tagCalls(const std::wstring& kind) const { return text.fFactory.fTagLog.calls(kind); }
    void clearTagCalls() { text.fFactory.fTagLog.fCalls.clear(); }

    fakes::FakeTextKit text;
};

// A tag written as text.
inline std::wstring tagText(const std::wstring& id, const std::wstring& more = L"",
                            const std::wstring& name = L"TOVAREF") {
    return L"<" + name + L" ID=\"" + id + L"\" A=\"a" + id + L"\"" + (more.empty() ? L"" : L" " + more) + L"/>";
}
