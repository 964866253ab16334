#include "ui/color/palette_material.h"

namespace qm {

namespace {

// The one "Color And Texture" window of the process registers here; the
// tools reach it by the global names the rest of the program uses for it.
PaletteMaterialHost*& hostSlot()
{
    static PaletteMaterialHost* host = nullptr;
    return host;
}

} // namespace

void SetPaletteMaterialHost(PaletteMaterialHost* host)
{
    hostSlot() = host;
}

PaletteMaterialHost* GetPaletteMaterialHost()
{
    return hostSlot();
}

} // namespace qm

bool ReadPaletteMaterial(CMaterial& out)
{
    if (!qm::GetPaletteMaterialHost())
        return false;
    GetPaletteMaterial(out);
    return true;
}

void GetPaletteMaterial(CMaterial& out)
{
    if (qm::PaletteMaterialHost* host = qm::GetPaletteMaterialHost())
        host->GetMaterial(out);
}

void SetPaletteMaterial(const CMaterial& material)
{
    if (qm::PaletteMaterialHost* host = qm::GetPaletteMaterialHost())
        host->SetMaterial(material);
}
