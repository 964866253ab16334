#pragma once
// Procedural texture effects: the interface every kind implements and the
// small record by which a fill style holds its effect by name.

#include <memory>
#include <string>

namespace qm {
class Archive;
} // namespace qm

class CPixelBuffer;
class wxWindow;

class CTextureEffect
{
public:
    CTextureEffect() = default;
    CTextureEffect(const CTextureEffect&) = default;
    CTextureEffect& operator=(const CTextureEffect&) = default;
    virtual ~CTextureEffect() = default;

    // The effect's parameters, back to back in the kind's archive order.
    virtual void Serialize(qm::Archive& ar) = 0;
    // Copies the stored parameters of an effect of the same kind; an effect
    // of another kind changes nothing.
    virtual void CopyFrom(const CTextureEffect& other) = 0;
    // The kind's parameter page as a child of parent showing this effect's
    // values; null until the page kinds are installed
    // (qm::InstallTextureEffectPages in the GUI library).
    virtual wxWindow* CreateParamDialog(wxWindow* parent);
    // 1 when other is of the same kind with the same parameters, else 0.
    virtual int IsEqual(const CTextureEffect& other) const = 0;
    // Changes the colour channels of the pixels in place; alpha stays.
    virtual void Apply(CPixelBuffer& pixels) = 0;

    // The registered name of the kind ("Wood", ...).
    virtual const char* GetKindName() const = 0;
};

// Creates the parameter page of an effect; installed by the GUI library.
namespace qm {
using TextureEffectPageFactory = wxWindow* (*)(const CTextureEffect& effect, wxWindow* parent);
void SetTextureEffectPageFactory(TextureEffectPageFactory factory);
} // namespace qm

class CTextureEffectHolder
{
public:
    // "NoEffect".
    CTextureEffectHolder();
    // Holds a copy of effect under its kind's name.
    explicit CTextureEffectHolder(const CTextureEffect& effect);
    CTextureEffectHolder(const CTextureEffectHolder& other);
    // Takes the other's name, creates a fresh effect by that name and copies
    // the other's parameters into it.
    CTextureEffectHolder& operator=(const CTextureEffectHolder& other);
    virtual ~CTextureEffectHolder();

    // 1 when the names are equal and the effects are equal, else 0.
    virtual int IsEqual(const CTextureEffectHolder& other) const;

    // The name as a string, then the effect's own record. A name that is not
    // registered cannot be read on (its record has no known length): the load
    // throws qm::ArchiveError and leaves the holder as it was.
    void Serialize(qm::Archive& ar);

    const std::string& GetName() const { return m_name; }
    CTextureEffect& GetEffect() { return *m_effect; }
    const CTextureEffect& GetEffect() const { return *m_effect; }

private:
    std::string m_name;
    std::unique_ptr<CTextureEffect> m_effect;
};
