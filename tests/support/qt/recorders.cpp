/*
 * Stands in for the user in tests: messages, questions and progress are written down in the
 * recorders, and questions are answered from a queue prepared beforehand.
 */
#include "support/qt/recorders.h"

namespace zarnms::test {
namespace {

class RecordedProgress final : public Progress {
public:
    RecordedProgress(ProgressRecorder& recorder, int start) : recorder(recorder), position(start) {}

    void SetString(ProgressLine line, const QString& text) override {
        recorder.lines += text;
        recorder.shown.at(static_cast<std::size_t>(line)) = text;
    }
    void SetPos(int value) override { recorder.positions.push_back(position = value); }
    void StepIt() override { SetPos(position + 1); }
    // The count lives in the recorder and runs on from one progress to the next: from 2, two
    // checks go on and the third cancels.
    bool IsCanceled() override { return recorder.checksBeforeCancel-- <= 0; }

private:
    ProgressRecorder& recorder;
    int position;
};

}  // namespace

void MessageRecorder::Show(const QString& text, MessageIcon icon) {
    texts += text;
    icons.push_back(icon);
}

int MessageRecorder::Ask(const Question& question) {
    Show(question.text, question.icon);
    if (answers.empty())
        return DeclinedAnswer(question);
    const int answer = answers.front();
    answers.pop_front();
    // `enter` in the queue stands for whichever answer the question has as its default.
    return answer == enter ? question.defaultAnswer : answer;
}

std::unique_ptr<Progress> ProgressRecorder::Open(const QString& title, int low, int) {
    titles += title;
    // Only the lines on show start afresh; titles, lines and positions add up over all progresses.
    shown = {};
    return std::make_unique<RecordedProgress>(*this, low);
}

}  // namespace zarnms::test
