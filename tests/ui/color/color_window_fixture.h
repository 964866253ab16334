#pragma once
// A "Color And Texture" window of a test's own: each test runs in a program
// folder of its own (the window reads and writes "Material.dat", the
// favourites and its blobs there) with a shown frame as the window's
// parent; restart() ends the window as the program's end does and the next
// window() starts the next run.

#include "tests/support/program_folder.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/controls/control_test_support.h"
#include "ui/color/color_and_texture_dlg_wx.h"

#include <gtest/gtest.h>

#include <wx/app.h>

namespace qm::test {

class ColorWindowFixture : public ::testing::Test
{
protected:
    ~ColorWindowFixture() override
    {
        if (m_window)
            m_window->Destroy();
        wxYield();
    }

    CColorAndTextureDlg& window()
    {
        if (!m_window) {
            m_window = new CColorAndTextureDlg;
            EXPECT_TRUE(m_window->Create(m_host.frame()));
        }
        return *m_window;
    }
    void restart()
    {
        window().SaveSettings();
        m_window->Destroy();
        m_window = nullptr;
        wxYield();
    }

    TempDir m_dir;
    AppDirScope m_appDir{m_dir.path()};
    ControlHost m_host{wxSize(500, 400)};
    CColorAndTextureDlg* m_window = nullptr;
};

} // namespace qm::test
