/*
 * Logs alerts and progress bars in two function-local statics, made on first use and reached
 * through alerts() and progress(). Text is translated before it is stored. A modal alert also
 * takes its answer from a queue in the alert state, so answers must be queued before the alert is
 * raised. A progress bar holds an index into its log, and later calls update its record through
 * that.
 */
#include "host/Alerts.h"

#include "host/Session.h"

#include <deque>
#include <optional>

namespace host {

namespace {
struct AlertState {
    std::vector<AlertLog::Record> records;
    std::deque<int> answers;
};
AlertState& alerts() {
    static AlertState s;
    return s;
}
struct ProgressState {
    std::vector<ProgressLog::Record> records;
    std::optional<std::int32_t> cancelAt;
    int suppressed = 0;  // suppression scopes alive
};
ProgressState& progress() {
    static ProgressState s;
    return s;
}

std::string shown(const PMString& text) {
    PMString t = text;
    t.Translate();
    return t.GetUTF8String();
}

void record(CAlert::Kind kind, const PMString& message) {
    alerts().records.push_back({kind, shown(message), {}, 1});
}
}  // namespace

namespace CAlert {
void ErrorAlert(const PMString& message) { record(kError, message); }
void WarningAlert(const PMString& message) { record(kWarning, message); }
void InformationAlert(const PMString& message) { record(kInformation, message); }

// Buttons are numbered from 1 over the captions that are not empty. With two captions and default
// 1, a queued 2 is returned, while a queued 3 is out of range and gives 1.
int ModalAlert(const PMString& message, const PMString& b1, const PMString& b2, const PMString& b3, int defaultButton,
               int /*icon*/) {
    AlertLog::Record r{kModal, shown(message), {}, defaultButton};
    for (const PMString* b : {&b1, &b2, &b3})
        if (!b->empty()) r.buttons.push_back(shown(*b));
    auto& queue = alerts().answers;
    // Server mode takes nothing from the queue, so a queued answer stays for a later alert outside
    // it.
    const bool server = Session::Get() && Session::Get()->IsServerMode();
    if (!server && !queue.empty()) {
        r.answer = queue.front();
        queue.pop_front();
    }
    if (r.answer < 1 || r.answer > static_cast<int>(r.buttons.size())) r.answer = defaultButton;
    alerts().records.push_back(r);
    return r.answer;
}
}  // namespace CAlert

namespace AlertLog {
const std::vector<Record>& Records() { return alerts().records; }
void Clear() {
    alerts().records.clear();
    alerts().answers.clear();
}
void QueueAnswer(int button) { alerts().answers.push_back(button); }
}  // namespace AlertLog

// The index is the log's size before the record is added. It stays good when the vector grows,
// where a pointer might not. Visibility is settled here, so a scope opened later does not hide
// this bar.
RangeProgressBar::RangeProgressBar(const PMString& title, std::int32_t min, std::int32_t max, bool showBar,
                                   bool allowCancel)
    : fIndex(progress().records.size()), fAllowCancel(allowCancel), fShown(showBar && progress().suppressed == 0) {
    progress().records.push_back({shown(title), min, max, {}, {}, false, false, fShown});
}

RangeProgressBar::~RangeProgressBar() {
    if (fIndex < progress().records.size()) progress().records[fIndex].closed = true;
}

void RangeProgressBar::SetPosition(std::int32_t position) {
    if (fIndex >= progress().records.size()) return;  // the log was cleared
    auto& r = progress().records[fIndex];
    r.positions.push_back(position);
    auto& cancelAt = progress().cancelAt;
    // One request cancels one bar: after CancelAt(50), positions 20 and 60 cancel at 60 and clear
    // the request. A hidden bar leaves it pending.
    if (fShown && fAllowCancel && !fCancelled && cancelAt && position >= *cancelAt) {
        fCancelled = r.cancelled = true;
        cancelAt.reset();
    }
}

void RangeProgressBar::SetTaskText(const PMString& text) {
    if (fIndex < progress().records.size()) progress().records[fIndex].taskTexts.push_back(shown(text));
}

ProgressBarSuppression::ProgressBarSuppression() { ++progress().suppressed; }
ProgressBarSuppression::~ProgressBarSuppression() { --progress().suppressed; }
int ProgressBarSuppression::Depth() { return progress().suppressed; }

namespace ProgressLog {
const std::vector<Record>& Records() { return progress().records; }
// The suppression count is kept, because each living scope still takes one off when it ends.
void Clear() {
    progress().records.clear();
    progress().cancelAt.reset();
}
void CancelAt(std::int32_t position) { progress().cancelAt = position; }
}  // namespace ProgressLog

}  // namespace host
