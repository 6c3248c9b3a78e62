// The publication view panel shown in a desktop session with both
// plug-ins' objects, a publication tree filled in memory (a group, a
// section, planned pages) and helpers to select and read it.
#pragma once

#include "host/ui/Widgets.h"
#include "logic/data/dtpObjectDetail.h"
#include "tests/uicore/UICoreTestKit.h"

#include <string>
#include <vector>

namespace pubviewtest {

constexpr uint32_t kPanelID = 0xa7bdf;
constexpr uint32_t kTreeID = 0xa7b2a;
constexpr uint32_t kPlannedPageID = 0xa7bec;
constexpr uint32_t kPreviewID = 0xa7bed;
constexpr uint32_t kPagesAreaID = 0xa7bee;
constexpr uint32_t kDropDownID = 0xa7bfa;

// A planned page: its name is the page number it goes on.
dtpObjectDetail plannedPage(const std::wstring& id, const std::wstring& name, double width = 0, double height = 0);
// A cell of the plan in page units, with one product mounted.
dtpPageCell cell(const std::wstring& id, double l, double t, double r, double b, const std::wstring& product);

class PubViewTest : public uicoretest::UICoreTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The panel, shown (made on first use).
    host::IControlView* panel();
    host::IControlView* widget(uint32_t widgetID);
    // The panel tree: a group holding a section "Pages" holding these planned pages.
    void fillTree(const std::vector<dtpObjectDetail>& pages);
    // Selects the section's n-th planned page (the tree shows it first).
    void selectPage(int n);
    std::string dump();

    host::InterfacePtr<host::IControlView> fPanel;
};

}  // namespace pubviewtest
