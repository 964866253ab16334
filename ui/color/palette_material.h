#pragma once
// The current fill style of the program, as the paint and fill tools read
// it and the colour picker tool writes it. It lives in the "Color And
// Texture" window; while that window does not exist, reads leave the
// caller's material alone and writes go nowhere.

class CMaterial;

namespace qm {

// The side that holds the current material (the window registers itself
// when it is made and leaves when it goes).
class PaletteMaterialHost
{
public:
    virtual ~PaletteMaterialHost() = default;
    // Takes the controls' values first.
    virtual void GetMaterial(CMaterial& out) = 0;
    virtual void SetMaterial(const CMaterial& material) = 0;
};

// Null to leave. Only one host is current: the window of this process.
void SetPaletteMaterialHost(PaletteMaterialHost* host);
PaletteMaterialHost* GetPaletteMaterialHost();

} // namespace qm

// The window's current material into out; out stays as it is while there
// is no window.
void GetPaletteMaterial(CMaterial& out);
// The same, telling whether there was a window to read.
bool ReadPaletteMaterial(CMaterial& out);
// The window takes the material (it shows its kind's page); nothing is sent
// to the window's target swatch.
void SetPaletteMaterial(const CMaterial& material);
