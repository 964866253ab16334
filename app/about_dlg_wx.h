#pragma once
// Help > "&About Quillmarrow...": the program's icon, its name and
// version, and the maker's notice; it closes with "OK".

#include <wx/dialog.h>

class wxStaticText;

class CAboutDlg : public wxDialog
{
public:
    explicit CAboutDlg(wxWindow* parent);

    wxString GetVersionText() const;
    wxString GetNoticeText() const;

private:
    wxStaticText* m_version = nullptr;
    wxStaticText* m_notice = nullptr;
};
