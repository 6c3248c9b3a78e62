// The running host: the application with its workspace and open documents,
// the server-mode switch, command-line values, the utils object, services,
// and the folders a test may move.
#pragma once

#include "host/Files.h"
#include "host/Object.h"
#include "host/Strings.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace host {

class IDataBase;

// Run by the host at start and at quit (service kStartupShutdownService).
class IStartupShutdownService : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID{0x1E00};
    virtual void Startup() = 0;
    virtual void Shutdown() = 0;
};

// What a responder is told.
class ICommand;
struct SignalData {
    std::uint32_t serviceID = 0;
    UIDRef document;
    ICommand* command = nullptr;  // the command signalled about (link updates)
    // The document signal data (0xE1E) of a document signal, with a
    // reference taken; null when the signal names no document.
    class IDocumentSignalData* QueryDocumentSignalData() const;
};
class IDocumentSignalData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID{0xE1E};
    virtual UIDRef GetDocument() const = 0;
    virtual void SetDocument(const UIDRef& document) = 0;
};
class IResponder : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID{0x1E01};
    virtual void Respond(const SignalData& signal) = 0;
};

struct SessionOptions {
    bool serverMode = false;
    std::string workspaceFile;  // empty: the workspace is not kept between runs
    std::string processFolder;  // empty: the current folder
    std::string homeFolder;     // empty: $HOME
    std::string documentFolder; // empty: "Documents" in the home folder
    std::vector<std::string> arguments;
};

class Session {
public:
    // The one session of the process; null before Start and after Stop.
    static Session* Get();
    static Session& Start(const SessionOptions& options = {});
    // Saves the workspace (when it has a file), closes documents, ends.
    static void Stop();

    // The session object: answers kServerSessionIID only in server mode.
    IPMUnknown* GetObject() const;
    bool IsServerMode() const { return fOptions.serverMode; }
    void SetServerMode(bool on);

    IDataBase* GetWorkspaceDataBase() const { return fWorkspace.get(); }
    UIDRef GetActiveWorkspace() const;
    bool SaveWorkspace();

    const std::vector<IDataBase*>& GetDocuments() const { return fDocuments; }
    IDataBase* GetFrontDocument() const { return fFront; }
    void SetFrontDocument(IDataBase* db);
    bool HasWindow(IDataBase* db) const;
    void OpenWindow(IDataBase* db);
    void CloseWindow(IDataBase* db);

    // Command-line values: "--name value" and "--flag".
    const std::vector<std::string>& GetArguments() const { return fOptions.arguments; }
    bool HasArgument(const std::string& name) const;
    std::string GetArgumentValue(const std::string& name, const std::string& fallback = {}) const;

    const std::string& GetProcessFolder() const { return fOptions.processFolder; }
    const std::string& GetHomeFolder() const { return fOptions.homeFolder; }
    void SetProcessFolder(std::string folder) { fOptions.processFolder = std::move(folder); }
    void SetHomeFolder(std::string folder) { fOptions.homeFolder = std::move(folder); }
    const std::string& GetDocumentFolder() const { return fOptions.documentFolder; }
    void SetDocumentFolder(std::string folder) { fOptions.documentFolder = std::move(folder); }

    // An interface of the utils object (where plug-ins add their services).
    IPMUnknown* QueryUtils(PMIID iid);
    // Plug-ins loaded: their additions to the utils object take effect.
    void ResetUtils();

    void RunStartupServices();
    void RunShutdownServices();
    void Signal(std::uint32_t serviceID, const UIDRef& document);
    void Signal(const SignalData& signal);

    // Used by the document functions.
    void AddDocument(std::unique_ptr<IDataBase> db);
    // Ends the document's life; false when it is not open.
    bool RemoveDocument(IDataBase* db);

private:
    explicit Session(const SessionOptions& options);
    ~Session();
    SessionOptions fOptions;
    std::unique_ptr<IDataBase> fWorkspace;
    std::vector<IDataBase*> fDocuments;
    std::vector<std::unique_ptr<IDataBase>> fOwned;
    std::vector<IDataBase*> fWindows;
    IDataBase* fFront = nullptr;
    IPMUnknown* fSessionObject = nullptr;
    IPMUnknown* fUtils = nullptr;
    std::vector<IPMUnknown*> fStartupServices;
};

// Interfaces of the session object that only the desktop form has (the
// dialog and panel managers): hidden in server mode.
struct DesktopOnlyRegistration {
    explicit DesktopOnlyRegistration(PMIID iid);
};

// The host's call for the current session object (null without a session).
IPMUnknown* GetExecutionContextSession();

// The marker the session object carries in server mode; it has no
// operations of its own beyond the switch the server's start-up turns on.
class IServerSession : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID{121855};
    virtual void SetServerActive(bool on) = 0;
    virtual bool IsServerActive() const = 0;
};

// What a service provider announces of the services its class offers; the
// stand-in finds services by their registration, the provider tells the same.
class IK2ServiceProvider : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID{0x1E03};
    virtual PMString GetName() const = 0;
    // kInvalidService when the provider has several.
    virtual std::uint32_t GetServiceID() const = 0;
    virtual bool IsDefaultServiceProvider() const = 0;
    virtual std::int32_t GetInstantiationPolicy() const = 0;
    virtual bool HasMultipleIDs() const = 0;
    virtual std::vector<std::uint32_t> GetServiceIDs() const = 0;
};
inline constexpr std::uint32_t kInvalidService = 0;

// An interface of the utils object: `InterfacePtr<IFoo> foo(QueryUtils<IFoo>())`.
template <class I>
I* QueryUtils(PMIID iid = I::kDefaultIID) {
    Session* s = Session::Get();
    return s ? static_cast<I*>(s->QueryUtils(iid)) : nullptr;
}

}  // namespace host
