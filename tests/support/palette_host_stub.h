#pragma once
// Stands in for the "Color And Texture" window in tests without one: the
// program's current material is this stub's while it lives. Header only;
// the test program links qm_ui_color.

#include "render/material/material.h"
#include "ui/color/palette_material.h"

namespace qm::test {

class PaletteHostStub : public PaletteMaterialHost
{
public:
    PaletteHostStub() { SetPaletteMaterialHost(this); }
    ~PaletteHostStub() override { SetPaletteMaterialHost(nullptr); }
    PaletteHostStub(const PaletteHostStub&) = delete;
    PaletteHostStub& operator=(const PaletteHostStub&) = delete;

    void GetMaterial(CMaterial& out) override { out = material; }
    void SetMaterial(const CMaterial& m) override { material = m; }

    CMaterial material;
};

} // namespace qm::test
