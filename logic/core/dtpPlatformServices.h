// What the host-independent code needs of the host: translation, alerts,
// questions, the server-session flag, the user's home folder and the clocks
// (the workspace's application data: dtpAppDataStore, one area up). The host binding installs its own
// implementation; the neutral default shows nothing and answers questions
// with their default button. Tests install a fake with dtpScopedPlatformServices.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

class dtpPageItemIDData;

class dtpPlatformServices {
public:
    enum AlertKind : int32_t { kErrorAlert = 0, kWarningAlert = 1, kInformationAlert = 2 };

    virtual ~dtpPlatformServices();

    // The host's string tables; a key without a translation is shown as it is.
    virtual std::wstring getTranslatedString(const char* key);
    virtual bool isServerSession();
    virtual void showAlert(AlertKind kind, const std::wstring& text);
    // Modal "OK"/"Cancel" question; true when "OK" was chosen.
    virtual bool showOkCancel(const std::wstring& text);
    // The UI plug-in's services: select the page item; false when they are absent.
    virtual bool selectPageItem(const dtpPageItemIDData& item);
    // The UI plug-in's alert dialog about a page item, given the untranslated
    // message key and three texts; false when it cannot be shown (no UI
    // services, or a script request in progress rules it out).
    virtual bool askAboutPageItem(const char* messageKey, const char* text1, const char* text2, const char* text3,
                                  const dtpPageItemIDData& item, int32_t defaultAnswer, int32_t& answer);

    // The home folder of the process's user from the password database (UTF-8);
    // empty, after an error report, when it cannot be had.
    virtual std::string homeFolder();
    // The same for any user ID: the answer for the last user asked is kept,
    // another user's is read afresh; a failed read is not kept.
    static std::string homeFolderOf(unsigned int user);
    // The HOME environment variable, empty when unset.
    virtual std::string homeVariable();
    // The instance number from the host's command line, -1 when none.
    virtual int32_t commandLineInstance();
    // The port InDesign Server was started with, 0 when none.
    virtual int32_t serverPort();

    // Wall clock in seconds and the process's processor time in clock ticks.
    virtual std::time_t now();
    virtual std::clock_t processorTime();

    static dtpPlatformServices& current();
    // Installs services (null: the neutral default) and returns the previous ones.
    static dtpPlatformServices* install(dtpPlatformServices* services);
};

class dtpScopedPlatformServices {
public:
    explicit dtpScopedPlatformServices(dtpPlatformServices& services);
    ~dtpScopedPlatformServices();
    dtpScopedPlatformServices(const dtpScopedPlatformServices&) = delete;
    dtpScopedPlatformServices& operator=(const dtpScopedPlatformServices&) = delete;

private:
    dtpPlatformServices* fPrevious;
};
