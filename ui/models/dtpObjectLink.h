// The text address of one server object as the UI exchanges it:
// "tova://<kind>?key=value&..." with the object's ID, its version, context
// and workspace and the view that should show it. Values are kept as stored
// (escapes intact) and decoded when read.
#pragma once

#include <map>
#include <string>

class dtpContextID;
class dtpTOVAObjectRef;
class dtpWorkspaceID;

class dtpObjectLink {
public:
    static constexpr const wchar_t* kStructureView = L"DTPStructureView";
    static constexpr const wchar_t* kPublicationView = L"DTPPublicationView";

    dtpObjectLink() = default;
    explicit dtpObjectLink(const std::wstring& text) { parse(text); }

    // Empties the link, then reads the text; a text without the scheme or
    // without "?" leaves it empty.
    void parse(const std::wstring& text);
    // One "key=value" piece; a piece without "=" is a key with an empty value.
    void parseParam(const std::wstring& piece);
    // The value with its percent escapes decoded; empty when absent.
    std::wstring getParam(const std::wstring& key) const;
    // An empty value changes nothing.
    void setParam(const std::wstring& key, const std::wstring& value);
    // "editor" when it names one of the two views, else empty.
    std::wstring getEditor() const;
    dtpContextID getContextID() const;
    dtpWorkspaceID getWorkspaceID() const;
    // The object the link names.
    dtpTOVAObjectRef normaliseObjectKind() const;
    // Becomes the link of what the editor's view has selected (empty when
    // nothing is), in the facade's current version.
    dtpObjectLink& resolve(const std::wstring& editor);
    std::wstring toString() const;
    // Shows the linked object in a view, making its version current first
    // when it differs from the shown link's; nothing when both name the same
    // object in the same version.
    void getPathsToLinkedObject(const dtpObjectLink& shown, const std::wstring& editor) const;

    const std::wstring& getKind() const { return fKind; }
    const std::map<std::wstring, std::wstring>& getParams() const { return fParams; }

    // The link the URL dialog edits and the link menu action opens.
    static dtpObjectLink& currentLink();

private:
    std::wstring fKind;
    std::map<std::wstring, std::wstring> fParams;
};
