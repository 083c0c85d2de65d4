/*
 * Provides the fixture for tests against a started engine: it registers itself as the library
 * listener and records each callback as a line of text in events, in order of arrival.
 */
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/qt/started_engine.h"

namespace zarnms::test {

using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Not;
using testing::SizeIs;
using testing::UnorderedElementsAre;

MATCHER_P(Mentions, part, "") {
    return arg.contains(part);
}

/// Fails a test that leaves a message it did not expect.
class EngineTest : public testing::Test, public StartedEngine, public LibraryListener {
protected:
    EngineTest() { engine.SetListener(this); }

    void TearDown() override { EXPECT_THAT(messages.texts, IsEmpty()); }

    // Taking empties the list, so a second call returns only newer messages, and a test that
    // expects a message must take it before TearDown runs.
    QStringList TakeMessages() { return std::exchange(messages.texts, {}); }
    QString PathOf(const char* name) const { return FromPath(folder / name); }

    void OnLibraryAdded(const QString& name) override { events += "library " + name; }
    void OnSpectrumAdded(const SpectrumLocator& locator) override {
        events += Sprintf("added %d", locator.recordNumber);
    }
    void OnSpectrumRemoved(const SpectrumLocator& locator) override {
        events += Sprintf("removed %d", locator.recordNumber);
    }

    QStringList events;
    // Refers to the engine's own settings, so a change made here needs no further call.
    SearchSettings& settings = engine.Settings();
};

}  // namespace zarnms::test
