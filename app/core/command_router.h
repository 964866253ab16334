#pragma once
// The commands of the main window by id: what each runs and when it is
// enabled or checked. Whatever implements a command binds it here; the main
// frame routes every menu and key command through the router and asks it for
// each item's state, so a command that nothing has bound yet shows disabled.

#include <functional>
#include <optional>
#include <unordered_map>

namespace qm {

class CommandRouter
{
public:
    using Action = std::function<void()>;
    using Rule = std::function<bool()>;

    // Binds or rebinds a command. Without an enabled rule the command is
    // always enabled; without a checked rule its check mark is left alone.
    void bind(int id, Action run, Rule enabled = {}, Rule checked = {});
    void unbind(int id);
    bool isBound(int id) const;

    // Runs the command when it is bound and enabled; tells whether it ran.
    bool run(int id) const;
    // Runs a bound command without asking its enabled rule (the function
    // keys); tells whether it ran.
    bool runIgnoringRule(int id) const;
    // False for a command nothing has bound.
    bool isEnabled(int id) const;
    // The check mark, when the command has a checked rule.
    std::optional<bool> isChecked(int id) const;

private:
    struct Command
    {
        Action run;
        Rule enabled;
        Rule checked;
    };
    std::unordered_map<int, Command> m_commands;
};

} // namespace qm
