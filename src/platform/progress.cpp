#include "platform/progress.h"

namespace zarnms {
namespace {

class UnseenProgress final : public Progress {
public:
    void SetString(ProgressLine, const QString&) override {}
    void SetPos(int) override {}
    void StepIt() override {}
    bool IsCanceled() override { return false; }
};

}  // namespace

std::unique_ptr<Progress> OpenProgress(const QString& title, int low, int high) {
    if (ProgressSink* sink = ScopedProgressSink::Current())
        return sink->Open(title, low, high);
    return std::make_unique<UnseenProgress>();
}

void ShowStatus(const QString& text) {
    if (ProgressSink* sink = ScopedProgressSink::Current())
        sink->ShowStatus(text);
}

void RepaintWindows() {
    if (ProgressSink* sink = ScopedProgressSink::Current())
        sink->Repaint();
}

}  // namespace zarnms
