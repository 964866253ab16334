/*
 * Implements the holder that owns one effect together with its kind name, and the hook through
 * which an effect opens its parameter page. Copies are deep: a fresh effect is created from the
 * registry by name, then filled with CopyFrom(). The page factory is a single process-wide
 * pointer.
 */
#include "render/effects/texture_effect.h"

#include "platform/archive.h"
#include "render/effects/effect_ids.h"
#include "render/effects/texture_effect_registry.h"
#include "render/effects/texture_effects.h"

namespace {

qm::TextureEffectPageFactory& pageFactory()
{
    // Returned by reference, so the setter and CreateParamDialog() share this one slot.
    static qm::TextureEffectPageFactory factory = nullptr;
    return factory;
}

// A holder always owns an effect: "NoEffect" when its name yields none.
std::unique_ptr<CTextureEffect> createOrNone(const std::string& name)
{
    if (auto effect = GetTextureEffectRegistry().CreateByName(name))
        return effect;
    return std::make_unique<CNoEffect>();
}

} // namespace

void qm::SetTextureEffectPageFactory(TextureEffectPageFactory factory)
{
    pageFactory() = factory;
}

wxWindow* CTextureEffect::CreateParamDialog(wxWindow* parent)
{
    const auto factory = pageFactory();
    return factory ? factory(*this, parent) : nullptr;
}

// --- holder -----------------------------------------------------------------

CTextureEffectHolder::CTextureEffectHolder() : m_name(qm::kNoEffectName), m_effect(createOrNone(m_name)) {}

// The initialiser of m_effect reads m_name, so m_name must stay declared first.
CTextureEffectHolder::CTextureEffectHolder(const CTextureEffect& effect)
    : m_name(effect.GetKindName()), m_effect(createOrNone(m_name))
{
    m_effect->CopyFrom(effect);
}

CTextureEffectHolder::CTextureEffectHolder(const CTextureEffectHolder& other)
    : m_name(other.m_name), m_effect(createOrNone(m_name))
{
    m_effect->CopyFrom(*other.m_effect);
}

CTextureEffectHolder& CTextureEffectHolder::operator=(const CTextureEffectHolder& other)
{
    if (this == &other)
        return *this;
    // The replacement is complete before either member changes, so an exception while creating or
    // copying leaves the holder intact.
    auto effect = createOrNone(other.m_name);
    effect->CopyFrom(*other.m_effect);
    m_name = other.m_name;
    m_effect = std::move(effect);
    return *this;
}

CTextureEffectHolder::~CTextureEffectHolder() = default;

int CTextureEffectHolder::IsEqual(const CTextureEffectHolder& other) const
{
    return m_name == other.m_name && m_effect->IsEqual(*other.m_effect) == 1 ? 1 : 0;
}

void CTextureEffectHolder::Serialize(qm::Archive& ar)
{
    if (ar.isStoring()) {
        ar.writeString(m_name);
        m_effect->Serialize(ar);
        return;
    }
    std::string name = ar.readString();
    // Calls the registry directly because createOrNone() would hide an unknown name behind
    // "NoEffect".
    auto effect = GetTextureEffectRegistry().CreateByName(name);
    if (!effect)
        throw qm::ArchiveError("unknown texture effect \"" + name + "\"");
    // Loads into a local effect; a throw here leaves the holder's old name and effect in place.
    effect->Serialize(ar);
    m_name = std::move(name);
    m_effect = std::move(effect);
}
