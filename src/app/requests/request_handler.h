#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <unordered_map>
#include <vector>

#include "app/requests/control_files.h"
#include "app/requests/outside_request.h"
#include "common/spectrum/spectrum_locator.h"
#include "platform/messages.h"

namespace zarnms {

class CZarnmsApp;

/// A box that nobody closes would hold up the results of an unattended request and all later ones, so while this
/// lives texts go to standard error and questions are declined.
class UnattendedMessages final : public MessageSink {
public:
    void Show(const QString& text, MessageIcon icon) override;
    int Ask(const Question& question) override;
    void RequestQuit(int exitCode) override;

private:
    MessageSink* usual = ScopedMessageSink::Current();
    ScopedMessageSink installed{*this};
};

/// Carries out what other programs ask for, in the order in which they asked.
class RequestHandler {
public:
    explicit RequestHandler(CZarnmsApp& app) : app(app) {}

    /// Replaces the request flags. The engine must exist.
    void SetFlags(int newFlags);

    /// At the end of start-up.
    void RunCommandLine(const CommandLine& line);

    /// Keeps the request for `RunPending`.
    void Post(OutsideRequest request) { queue.push_back(std::move(request)); }

    /// The user or a caller has switched to the program, so a request file may be waiting.
    void OnActivateApp() { automationPending = true; }

    bool HasPending() const { return !queue.empty() || automationPending; }
    /// Takes no further request once `stop`, unless null, holds: a program that is to close carries out the rest as it
    /// closes.
    void RunPending(const std::function<bool()>& stop = {});
    /// Carries out those that wait as the program closes, for the user, who asked for the close and not for them, is
    /// not held up: their texts go to standard error, their questions are declined, and a structure that would wait
    /// for the user's confirmation is not imported.
    void RunBeforeClose();

    bool CanSwitchToCaller() const;
    void OnSwitchToCaller() const;

private:
    void Run(const OutsideRequest& request);
    void RunAutomation();
    void ImportRequested(const AutomationRequest& request);
    /// Shows, and searches as an import would, the rows that the caller's last request added, when they are still in
    /// the Spec List and hold what the request's file holds. False, with nothing done, otherwise.
    bool ShowEarlierImport(const AutomationRequest& request);
    void ImportFromCaller(const QString& path);

    CZarnmsApp& app;
    int flags = 0;
    bool automationPending = false;
    bool closing = false;
    std::uint32_t callerWindow = 0;
    std::deque<OutsideRequest> queue;
    /// What the last request of each caller window added to the Spec List, in the order of its file.
    std::unordered_map<std::uint32_t, std::vector<SpectrumLocator>> importedByCaller;
    UndeletedRequests undeletedRequests;
};

}  // namespace zarnms
