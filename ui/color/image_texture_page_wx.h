#pragma once
// The "Image" tab of the colour window: the image texture that an image
// fill style shows (a preview swatch, the path, "..." to choose another
// file) and the image favourites ("ImageTexture.dat", two columns); "Add"
// asks for one or more image files. A chosen file goes to the owner (else
// the parent) as an NTF_MATERIAL image record with id 602. The path is
// kept in the "ImageTexRegName" blob between runs, the folder of the last
// files chosen in "ImageFilePath".

#include "ui/color/material_list_page_wx.h"

#include <string>

class CColorIconCtrl;
class wxTextCtrl;

class CImageTexturePage : public CMaterialListPage
{
public:
    CImageTexturePage() = default;
    // Writes the path to "ImageTexRegName".
    ~CImageTexturePage() override;

    bool Create(wxWindow* parent, int id);

    // The path as the image folders find it; an existing file shows in the
    // edit and the preview.
    void SetPath(const std::string& path);
    const std::string& GetPath() const { return m_path; }
    CColorIconCtrl* Preview() const { return m_preview; }
    wxTextCtrl* PathEdit() const { return m_pathEdit; }

    // Page material := an image material of the path.
    void UpdatePageMaterial() override;
    // Asks for image files (several at once) and adds each that exists.
    void AddCurrent() override;
    // "...": asks for one image file; an existing one becomes the path and
    // goes to the owner.
    void Browse();

private:
    void showPath();

    std::string m_path;
    CColorIconCtrl* m_preview = nullptr;
    wxTextCtrl* m_pathEdit = nullptr;
};
