#pragma once
// Data exchange between a dialog's members and its custom controls: loading
// moves each member into its control, saving moves the control's value
// back into the member. A dialog runs the same list of calls both ways:
//
//     void CMyPanel::DoDataExchange(qm::DataExchange& dx)
//     {
//         DDX_EditFloat(dx, kIdSize, m_size);
//         DDX_SliderInt(dx, kIdAngle, m_angle);
//     }
//
// A control id that the dialog does not hold is a programming error: it is
// reported and the member is left alone.

#include <cstdint>

class CMaterial;
class wxWindow;

namespace qm {

struct DataExchange
{
    wxWindow* dialog = nullptr;
    bool saving = false; // false: members to controls
};

} // namespace qm

// "EditCtrl": value as double; saving takes the value as a float.
void DDX_EditFloat(qm::DataExchange& dx, int id, float& value);
// Loading reads the member as a signed int; saving truncates toward zero.
void DDX_EditUInt(qm::DataExchange& dx, int id, unsigned int& value);
void DDX_EditByte(qm::DataExchange& dx, int id, uint8_t& value);
// "CSliderCtrlEdit" through WM_SLIDER_VALUE; the int form through a float.
void DDX_SliderFloat(qm::DataExchange& dx, int id, float& value);
void DDX_SliderInt(qm::DataExchange& dx, int id, int& value);
// "CSliderCtrlBar" and "CSliderBarCtrl" through WM_SLIDER_VALUE.
void DDX_CSliderCtrlBarInt(qm::DataExchange& dx, int id, int& value);
// "ColorIconCtrl" through WM_SWATCH_MATERIAL: the whole material, or a
// colour (loading makes the swatch a colour swatch).
void DDX_ColorIconMaterial(qm::DataExchange& dx, int id, CMaterial& material);
void DDX_ColorIconColor(qm::DataExchange& dx, int id, uint32_t& argb);
// "BmpBtnClass": the check state.
void DDX_BmpBtnCheck(qm::DataExchange& dx, int id, int& check);
// A check box: 1 checked, 0 not (loading checks it for any value but 0).
void DDX_CheckBox(qm::DataExchange& dx, int id, int32_t& value);
