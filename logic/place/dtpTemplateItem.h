// A node of the template item tree: one item of a template being mounted.
#pragma once

class dtpPageItem;

class dtpTemplateItem {
public:
    dtpPageItem* fPageItem = nullptr;  // not owned; may be null
};
