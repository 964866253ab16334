/*
 * Keeps a map from command id to an action and two optional rules, and asks the rules afresh at
 * each query, so no enabled or checked state is stored.
 */
#include "app/core/command_router.h"

namespace qm {

void CommandRouter::bind(int id, Action run, Rule enabled, Rule checked)
{
    // The whole entry is replaced: rebinding without a rule drops the rule bound before.
    m_commands[id] = Command{std::move(run), std::move(enabled), std::move(checked)};
}

void CommandRouter::unbind(int id)
{
    m_commands.erase(id);
}

bool CommandRouter::isBound(int id) const
{
    return m_commands.count(id) != 0;
}

bool CommandRouter::run(int id) const
{
    auto it = m_commands.find(id);
    if (it == m_commands.end() || !it->second.run)
        return false;
    // The key of a disabled item still arrives: it must do nothing, as the
    // greyed item does.
    if (it->second.enabled && !it->second.enabled())
        return false;
    it->second.run();
    return true;
}

bool CommandRouter::runIgnoringRule(int id) const
{
    auto it = m_commands.find(id);
    if (it == m_commands.end() || !it->second.run)
        return false;
    it->second.run();
    return true;
}

bool CommandRouter::isEnabled(int id) const
{
    auto it = m_commands.find(id);
    if (it == m_commands.end())
        return false;
    return !it->second.enabled || it->second.enabled();
}

std::optional<bool> CommandRouter::isChecked(int id) const
{
    auto it = m_commands.find(id);
    // No value is distinct from false: it tells the caller there is no check state to apply, where
    // false means unchecked.
    if (it == m_commands.end() || !it->second.checked)
        return std::nullopt;
    return it->second.checked();
}

} // namespace qm
