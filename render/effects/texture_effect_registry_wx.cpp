#include "render/effects/texture_effect_registry.h"

#include <wx/ctrlsub.h>

void CTextureEffectRegistry::FillComboBox(wxItemContainer* combo) const
{
    if (!combo)
        return;
    combo->Clear();
    for (const Entry& entry : m_entries)
        combo->Append(wxString::FromUTF8(entry.name));
}
