// PDF export: the export command (0x2505) with its preferences, target
// file, security preferences, UI flag and output pages; PDF presets on the
// application workspace; the session's preferences. One PDF page per output
// page, at the page's size. Nothing is ever encrypted: the security
// preferences carry no passwords.
#pragma once

#include "host/Files.h"
#include "host/Object.h"
#include "host/Strings.h"
#include "host/SysFileData.h"
#include "host/graphics/GraphicsIDs.h"

namespace host {

struct PDFExportSettings {
    std::int32_t compatibility = 14;      // 14 or 15: PDF 1.4 or 1.5
    std::int32_t includeHyperlinks = 0;   // 1: buttons with a URL become link annotations
    bool fullResolutionImages = true;
    friend bool operator==(const PDFExportSettings&, const PDFExportSettings&) = default;
};
class IPDFExportPrefs : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kPDFExportPrefsIID;
    virtual const PDFExportSettings& Get() const = 0;
    virtual void Set(const PDFExportSettings& settings) = 0;
    void CopyPrefs(const IPDFExportPrefs* other) {
        if (other) Set(other->Get());
    }
    void SetPDFExAcrobatCompatibilityLevel(std::int32_t level) {
        PDFExportSettings s = Get();
        s.compatibility = level == 15 ? 15 : 14;
        Set(s);
    }
    void SetPDFExAddHyperlinks(std::int32_t on) {
        PDFExportSettings s = Get();
        s.includeHyperlinks = on;
        Set(s);
    }
};

// Kept for callers that copy them; the export never encrypts.
struct PDFSecuritySettings {
    bool useSecurity = false;
    friend bool operator==(const PDFSecuritySettings&, const PDFSecuritySettings&) = default;
};
class IPDFSecurityPrefs : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kPDFSecurityPrefsIID;
    virtual const PDFSecuritySettings& Get() const = 0;
    virtual void Set(const PDFSecuritySettings& settings) = 0;
    void CopyPrefs(const IPDFSecurityPrefs* other) {
        if (other) Set(other->Get());
    }
};

// 0: no dialog (the only way this host exports).
class IUIFlagData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kUIFlagDataIID;
    virtual std::int32_t GetUIFlag() const = 0;
    virtual void Set(std::int32_t flag) = 0;
};

// The pages to export, in order, of one document.
class IOutputPages : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kOutputPagesIID;
    virtual void Clear(IDataBase* db) = 0;
    virtual void AppendOutputPageUIDRef(const UIDRef& page) = 0;
    virtual int GetOutputPageCount() const = 0;
    virtual UIDRef GetNthOutputPageUIDRef(int index) const = 0;
    virtual void SetName(const PMString& name) = 0;
    virtual PMString GetName() const = 0;
};

// The workspace's PDF presets, by name.
class IPDFPresetList : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kPDFPresetListIID;
    virtual int GetNumStyles() const = 0;
    virtual std::int32_t FindByName(const PMString& name) const = 0;  // -1 when none
    virtual UIDRef GetNthStyleRef(int index) const = 0;
    virtual PMString GetNthStyleName(int index) const = 0;
    virtual void Add(UID preset) = 0;  // by commands only
};

// The session's preferences of an interface (0x2507, 0x2510), kept on the
// application workspace; with a reference, null when there are none.
IPMUnknown* QuerySessionPreferences(PMIID iid);

namespace PDFCmds {
// A new preset on the application workspace.
ErrorCode AddPreset(const PMString& name, const PDFExportSettings& settings, UID* out = nullptr);
}  // namespace PDFCmds

}  // namespace host
