// A view of the attribute tree. Each view registers with the attribute tree
// controller while it lives, so that a reset of the tree can tell it to
// forget its rows before the model is emptied and to rebuild afterwards.
#pragma once

class dtpAttrTreeController;

class dtpTreeView {
public:
    dtpTreeView();
    virtual ~dtpTreeView();
    dtpTreeView(const dtpTreeView&) = delete;
    dtpTreeView& operator=(const dtpTreeView&) = delete;

    // The tree is about to be emptied.
    virtual void emptyTree() = 0;
    // The tree has been emptied; it rebuilds from its root on demand.
    virtual void changeRoot() = 0;

private:
    friend class dtpAttrTreeController;
    dtpAttrTreeController* fController;
};
