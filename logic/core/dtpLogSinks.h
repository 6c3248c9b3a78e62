// The report sinks of the log front end and the host answers they need. They
// are host-independent themselves: what only the host can do (alerts,
// translation, the UI plug-in's services) goes through dtpPlatformServices,
// which the host binding installs.
#pragma once

#include <cstdint>
#include <string>

#include "logic/core/dtpLog.h"

class dtpPageItemIDData;

bool isServerSession();
std::wstring getTranslatedString(const char* messageKey);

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
