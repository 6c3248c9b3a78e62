// The report sinks: translate through the host, log, then show or ask.
#include "logic/core/dtpLogInstance.h"
#include "logic/core/dtpTOVAStringUtils.h"
#include "logic/core/dtpPlatformServices.h"
#include "logic/core/dtpLogSinks.h"

namespace {

// Levels other than error and warning, including unknown numbers, get the information alert.
dtpPlatformServices::AlertKind alertKindOfLevel(int32_t level)
{
    if (level == kLogError)
        return dtpPlatformServices::kErrorAlert;
    if (level == kLogWarning)
        return dtpPlatformServices::kWarningAlert;
    return dtpPlatformServices::kInformationAlert;
}

void logAt(const dtpLogPosition& position, int32_t level, const std::wstring& message, bool collect)
{
    dtpLog::getInstance().logMessage(level, getLogCategory(position), getLogContext(position), message, collect);
}

// The separator appears only if there is text behind it, so an empty text leaves no trailing line
// break in the dialog.
std::wstring withText(const std::wstring& translated, const std::wstring& text, const wchar_t* separator)
{
    return text.empty() ? translated : translated + separator + text;
}

}  // namespace

bool isServerSession()
{
    return dtpPlatformServices::current().isServerSession();
}

std::wstring getTranslatedString(const char* messageKey)
{
    return dtpPlatformServices::current().getTranslatedString(messageKey);
}

// Takes the message as it stands, without translation. It is logged and collected as an error
// before the alert appears; a null message becomes an empty one.
void writeLogMessage(const dtpLogPosition& position, const char* message)
{
    const char* text = message ? message : "";
    dtpLog::getInstance().logMessageUTF8(kLogError, getLogCategory(position), getLogContext(position), text, true);
    dtpPlatformServices::current().showAlert(dtpPlatformServices::kErrorAlert, dtpTOVAStringUtils::fromUTF8(text));
}

// Logs the question at info level before asking, so the entry exists while the dialog is open. The
// answer is returned but not logged.
bool showLogAlert(const dtpLogPosition& position, const char* messageKey)
{
    std::wstring translated = getTranslatedString(messageKey);
    logAt(position, kLogInfo, translated, true);
    return dtpPlatformServices::current().showOkCancel(translated);
}

// The log and the dialog show the text differently. For "Font missing" and "Arial" the log gets
// "Font missing [Arial]" on one line, while the dialog puts Arial on a second line.
bool showLogAlertWithText(const dtpLogPosition& position, const char* messageKey, const std::wstring& text)
{
    std::wstring translated = getTranslatedString(messageKey);
    logAt(position, kLogInfo, translated + L" [" + text + L"]", true);
    return dtpPlatformServices::current().showOkCancel(withText(translated, text, L"\n"));
}

bool showPageItemAlert(const dtpLogPosition& position, const char* messageKey, const dtpPageItemIDData& item)
{
    // Selected before the question, so the selection is requested by the time the dialog opens.
    dtpPlatformServices::current().selectPageItem(item);
    return showLogAlert(position, messageKey);
}

// The level decides both the log entry and the kind of alert. The caller's collect flag goes to
// the log only; the alert is requested either way.
void logTranslatedMessage(const dtpLogPosition& position, const char* messageKey, bool collect, int32_t level)
{
    std::wstring translated = getTranslatedString(messageKey);
    logAt(position, level, translated, collect);
    dtpPlatformServices::current().showAlert(alertKindOfLevel(level), translated);
}

// Here kind is a log level too, and the entry is always collected.
void logTranslatedText(const dtpLogPosition& position, const char* messageKey, const std::wstring& text, int32_t kind)
{
    std::wstring translated = getTranslatedString(messageKey);
    logAt(position, kind, translated + L" [" + text + L"]", true);
    dtpPlatformServices::current().showAlert(alertKindOfLevel(kind), withText(translated, text, L"\n"));
}

// Asks the host about the item and falls back to a plain error alert if the host reports that it
// could not ask. In that case the message is logged twice, first at info and then at error level,
// and collect applies only to the second entry.
int32_t reportPageItemMessage(const dtpLogPosition& position, const char* messageKey, const char* answerKey1,
                              const char* answerKey2, const char* answerKey3, const dtpPageItemIDData& item,
                              int32_t defaultAnswer, bool collect)
{
    std::wstring translated = getTranslatedString(messageKey);
    logAt(position, kLogInfo, translated, true);
    int32_t answer = defaultAnswer;
    if (dtpPlatformServices::current().askAboutPageItem(messageKey, answerKey1, answerKey2, answerKey3, item,
                                                        defaultAnswer, answer))
        return answer;
    // Passes the key and not the translated text, because logTranslatedMessage translates it
    // itself.
    logTranslatedMessage(position, messageKey, collect, kLogError);
    // Whatever the host may have put into answer is not used on this path.
    return defaultAnswer;
}
