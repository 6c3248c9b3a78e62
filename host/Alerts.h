// Alerts, questions and progress bars. Nothing is drawn: each alert is
// recorded (kind and text) and answered from a queue that a test or script
// fills; with an empty queue, and always in server mode, the default button
// answers, so nothing blocks. Progress bars record their positions and can
// be cancelled by a test; a suppression scope hides the bars made while it
// lives.
#pragma once

#include "host/Strings.h"

#include <string>
#include <vector>

namespace host {

namespace CAlert {
enum Kind { kError, kWarning, kInformation, kModal };
void ErrorAlert(const PMString& message);
void WarningAlert(const PMString& message);
void InformationAlert(const PMString& message);
// Answers the chosen button, 1 to 3.
int ModalAlert(const PMString& message, const PMString& button1, const PMString& button2, const PMString& button3,
               int defaultButton, int icon);
}  // namespace CAlert

namespace AlertLog {
struct Record {
    CAlert::Kind kind;
    std::string text;  // as shown (translated)
    std::vector<std::string> buttons;
    int answer = 0;
};
const std::vector<Record>& Records();
void Clear();  // records and queued answers
// The answer (button number) of the next modal alert.
void QueueAnswer(int button);
}  // namespace AlertLog

class RangeProgressBar {
public:
    RangeProgressBar(const PMString& title, std::int32_t min, std::int32_t max, bool showBar = true,
                     bool allowCancel = true);
    ~RangeProgressBar();
    RangeProgressBar(const RangeProgressBar&) = delete;
    RangeProgressBar& operator=(const RangeProgressBar&) = delete;
    void SetPosition(std::int32_t position);
    void SetTaskText(const PMString& text);
    bool WasCancelled() const { return fCancelled; }

private:
    std::size_t fIndex;
    bool fAllowCancel;
    bool fShown;
    bool fCancelled = false;
};

// While one lives, bars made are not shown: they still record their
// positions, but no user sees them, so none is cancelled. Scopes nest; a bar
// made after the last one ends is shown again.
class ProgressBarSuppression {
public:
    ProgressBarSuppression();
    ~ProgressBarSuppression();
    ProgressBarSuppression(const ProgressBarSuppression&) = delete;
    ProgressBarSuppression& operator=(const ProgressBarSuppression&) = delete;
    // The scopes alive now.
    static int Depth();
};

namespace ProgressLog {
struct Record {
    std::string title;
    std::int32_t min = 0, max = 0;
    std::vector<std::int32_t> positions;
    std::vector<std::string> taskTexts;
    bool cancelled = false;
    bool closed = false;
    bool shown = true;  // false when made hidden or under a suppression scope
};
const std::vector<Record>& Records();
void Clear();
// The next shown bar that reaches `position` reports a cancel from then on.
void CancelAt(std::int32_t position);
}  // namespace ProgressLog

}  // namespace host
