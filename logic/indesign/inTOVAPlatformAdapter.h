// The host utilities and report sinks that the host-independent code reaches.
// They are host-independent themselves: what only the host can do (alerts,
// translation, the workspace's data) goes through dtpPlatformServices.
#pragma once

#include <cstdint>
#include <string>

#include "logic/core/dtpLog.h"

class dtpPageItemIDData;
class dtpTOVAAppDataHolder;

// The current application data: the workspace's, a process-wide default when
// there is no workspace, or the recorded preferences during playback.
const dtpTOVAAppDataHolder& getTOVAAppDataHolder();
// Stores a copy on the workspace (undoable); a changed process folder
// notifies the observers of dtpProcessFolderChange.
void setTOVAAppDataHolder(const dtpTOVAAppDataHolder& holder);

bool isServerSession();
std::wstring getTranslatedString(const char* messageKey);

// Report sinks of the log front end.
void writeLogMessage(const dtpLogPosition& position, const char* message);
bool showLogAlert(const dtpLogPosition& position, const char* messageKey);
bool showLogAlertWithText(const dtpLogPosition& position, const char* messageKey, const std::wstring& text);
bool showPageItemAlert(const dtpLogPosition& position, const char* messageKey, const dtpPageItemIDData& item);
void logTranslatedMessage(const dtpLogPosition& position, const char* messageKey, bool collect, int32_t level);
void logTranslatedText(const dtpLogPosition& position, const char* messageKey, const std::wstring& text,
                       int32_t kind);
int32_t reportPageItemMessage(const dtpLogPosition& position, const char* messageKey, const char* answerKey1,
                              const char* answerKey2, const char* answerKey3, const dtpPageItemIDData& item,
                              int32_t defaultAnswer, bool collect);
