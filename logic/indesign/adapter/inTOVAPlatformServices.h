// The host's side of what the host-independent code asks of it: string
// tables, alerts and questions, the server session, the UI plug-in's services
// and the application data on the workspace. The logic plug-in installs it
// when it loads.
#pragma once

#include "logic/core/dtpPlatformServices.h"
#include "logic/data/dtpAppDataStore.h"

class inTOVAPlatformServices : public dtpPlatformServices, public dtpAppDataStore {
public:
    std::wstring getTranslatedString(const char* key) override;
    bool isServerSession() override;
    // The session's home folder (the host's option, else $HOME), so that a
    // run's process folder follows the host it runs in.
    std::string homeFolder() override;
    void showAlert(AlertKind kind, const std::wstring& text) override;
    bool showOkCancel(const std::wstring& text) override;
    bool selectPageItem(const dtpPageItemIDData& item) override;
    bool askAboutPageItem(const char* messageKey, const char* text1, const char* text2, const char* text3,
                          const dtpPageItemIDData& item, int32_t defaultAnswer, int32_t& answer) override;

    const dtpTOVAAppDataHolder* workspaceAppData() override;
    bool storeWorkspaceAppData(const dtpTOVAAppDataHolder& holder) override;

    // Installs the process-wide instance as the platform services and the
    // application data store (again after a test replaced them).
    static void install();
};

// Whether a script request in progress forbids the UI plug-in's dialogs
// (any request of mode 1).
bool isUIRuledOutByScript();
