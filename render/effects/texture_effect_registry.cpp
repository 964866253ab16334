#include "render/effects/texture_effect_registry.h"

#include "render/effects/effect_ids.h"
#include "render/effects/texture_effects.h"

namespace {

template <class Effect> std::unique_ptr<CTextureEffect> create()
{
    return std::make_unique<Effect>();
}

} // namespace

// Every kind registers here, in the order the effect list shows them, when
// the registry is first used. Self-registering static objects would be
// dropped by the linker from a static library that nothing else references,
// and their order would follow the link order; one explicit list has neither
// problem and needs no whole-archive linking in every program.
CTextureEffectRegistry::CTextureEffectRegistry()
{
    Register(qm::kNoEffectName, create<CNoEffect>);
    Register(qm::kCellularEffectName, create<CCellularEffect>);
    Register(qm::kMarbleEffectName, create<CMarbleEffect>);
    Register(qm::kMetalEffectName, create<CMetalEffect>);
    Register(qm::kScaratchEffectName, create<CScaratchEffect>);
    Register(qm::kStoneEffectName, create<CStoneEffect>);
    Register(qm::kWoodEffectName, create<CWoodEffect>);
}

CTextureEffectRegistry& GetTextureEffectRegistry()
{
    static CTextureEffectRegistry registry;
    return registry;
}

void CTextureEffectRegistry::Register(const std::string& name, Creator creator)
{
    m_entries.push_back({name, creator});
}

int CTextureEffectRegistry::IndexOf(const std::string& name) const
{
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].name == name)
            return static_cast<int>(i);
    return -1;
}

std::unique_ptr<CTextureEffect> CTextureEffectRegistry::CreateByName(const std::string& name) const
{
    return CreateByIndex(IndexOf(name));
}

std::unique_ptr<CTextureEffect> CTextureEffectRegistry::CreateByIndex(int i) const
{
    if (i < 0 || i >= GetCount() || !m_entries[static_cast<size_t>(i)].creator)
        return nullptr;
    return m_entries[static_cast<size_t>(i)].creator();
}

std::string CTextureEffectRegistry::GetName(int i) const
{
    if (i < 0 || i >= GetCount())
        return {};
    return m_entries[static_cast<size_t>(i)].name;
}
