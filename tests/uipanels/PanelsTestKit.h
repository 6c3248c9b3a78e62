// A logged-in desktop session with the panels at hand: shown panels, their
// widgets by ID, a tree's rows by their texts, clicks on a row's expander,
// and the software assertions the log holds.
#pragma once

#include "tests/support/ui/LiveUISession.h"

#include "host/ui/TreeView.h"
#include "host/ui/Widgets.h"

#include <string>
#include <vector>

namespace panelstest {

class PanelsTest : public uilivetest::LiveUISessionTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Logs in with the base version and its English context current.
    void loginToBase();
    // The registered panel, shown (made on first use); no reference kept
    // beyond the fixture's.
    host::IControlView* showPanel(uint32_t panelID);
    bool isPanelShown(uint32_t panelID) const;
    static host::IControlView* find(host::IControlView* root, uint32_t widgetID);
    // The tree's rows as the dump shows them, one per line.
    static std::string rows(host::IControlView* tree);
    // The node whose row's texts hold the text; invalid when none.
    static host::NodeID nodeWith(host::IControlView* tree, const std::string& text);
    // Opens the rows named, from the top down, by clicking their expanders.
    static host::NodeID open(host::IControlView* tree, const std::vector<std::string>& names);
    static bool clickExpander(host::IControlView* tree, const host::NodeID& node);
    static void select(host::IControlView* tree, const std::vector<host::NodeID>& nodes);
    // Software assertions logged with the text (", function, text" ends the line).
    int asserts(const std::string& text) const;

    std::vector<host::InterfacePtr<host::IControlView>> fViews;
};

}  // namespace panelstest
