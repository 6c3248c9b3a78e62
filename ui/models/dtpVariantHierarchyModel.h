// The plan variants a variant dialog offers: default variants at the top,
// the others below the default of their context, one check mark per node.
// Which marks show and which may change depends on the action the dialog
// serves; the dialogs only display what this model answers.
#pragma once

#include "logic/core/dtpPagePlan.h"
#include "ui/models/dtpIntPath.h"

#include <string>
#include <vector>

class dtpVariantHierarchyModel {
public:
    struct Node {
        dtpPlanVariant fVariant;
        bool fInDocument = false;
        bool fChecked = false;
        std::vector<Node> fChildren;

        // The child at the index; an index out of range is logged and
        // answers this node.
        Node& getNthChild(int32_t index);
    };

    enum Action : int32_t {
        kMount = 0,
        kRemoveCopied = 1,
        kRemoveCommonSibling = 2,
        kCopy = 3,
        kChooseForDrop = 4,
        kCopySibling = 5
    };

    static void setDialogMode(bool preselectFromDocument, int32_t action);
    static int32_t getDialogAction();
    static bool getPreselectFromDocument();

    // Without an absent list no variant counts as in the document; with one,
    // every variant it does not hold does.
    static void buildTree(const std::vector<dtpPlanVariant>& variants,
                          const std::vector<dtpPlanVariant>* notInDocument = nullptr);
    static void clear();

    static int32_t getNumChildren(const dtpIntPath& path);
    static Node& getNode(const dtpIntPath& path);
    static int32_t numChildren(const Node& node);
    // First node in pre-order with the same version object ID; null when none.
    static const Node* findVariant(const dtpPlanVariant& variant);

    static bool isChecked(const dtpIntPath& path);
    static bool isEnabled(const dtpIntPath& path);
    static void setChecked(const dtpIntPath& path, bool checked);
    // Parents before their children.
    static std::vector<dtpPlanVariant> getCheckedVariants();

    static void setSourceVariant(const dtpPlanVariant& variant);
    static const dtpPlanVariant& getSourceVariant();

    static std::wstring getDisplayName(const dtpPlanVariant& variant);
};
