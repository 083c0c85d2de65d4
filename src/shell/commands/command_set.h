#pragma once

#include <functional>
#include <map>

#include "shell/commands/command_id.h"

namespace zarnms {

/// What one command does for one handler, and when it can.
class CommandBinding {
public:
    using Condition = std::function<bool()>;

    explicit CommandBinding(std::function<void()> action) : action(std::move(action)) {}

    /// Conditions are asked again after every input, so they must be cheap.
    CommandBinding& EnabledWhen(Condition condition) {
        enabled = std::move(condition);
        return *this;
    }
    CommandBinding& CheckedWhen(Condition condition) {
        checked = std::move(condition);
        return *this;
    }
    /// For a handler that serves only some windows: elsewhere the command passes it by, and is on no menu unless
    /// another handler takes it.
    CommandBinding& OfferedWhen(Condition condition) {
        offered = std::move(condition);
        return *this;
    }

    void Run() const { action(); }
    bool IsEnabled() const { return !enabled || enabled(); }
    bool IsCheckable() const { return static_cast<bool>(checked); }
    bool IsChecked() const { return checked && checked(); }
    bool IsOffered() const { return !offered || offered(); }

private:
    std::function<void()> action;
    Condition enabled;
    Condition checked;
    Condition offered;
};

/// The commands that one view, frame, document or the application handles.
///
///     commands.Bind(cmd::zoomOut, [this] { ZoomOut(); }).EnabledWhen([this] { return range.zoomed; });
class CommandSet {
public:
    /// Replaces an earlier binding, such as a base class's.
    CommandBinding& Bind(Command command, std::function<void()> action) {
        return bindings.insert_or_assign(command, CommandBinding(std::move(action))).first->second;
    }

    /// Null also while the binding is not offered.
    const CommandBinding* Find(Command command) const {
        const auto found = bindings.find(command);
        return found == bindings.end() || !found->second.IsOffered() ? nullptr : &found->second;
    }

private:
    std::map<Command, CommandBinding> bindings;
};

/// A base of whatever handles commands. A command goes to the active view, then to each widget around it that is a
/// target, then to the document, and last to the application; the first that binds it decides.
class CommandTarget {
public:
    virtual ~CommandTarget() = default;

    const CommandSet& Commands() const { return commands; }

protected:
    CommandSet commands;
};

}  // namespace zarnms
