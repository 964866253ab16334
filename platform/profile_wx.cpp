#include "platform/profile_wx.h"

#include <wx/config.h>
#include <wx/fileconf.h>
#include <wx/filefn.h>
#include <wx/mstream.h>
#include <wx/wfstream.h>

namespace qm {

namespace {

wxString entryPath(const std::string& section, const std::string& key)
{
    return "/" + wxString::FromUTF8(section) + "/" + wxString::FromUTF8(key);
}

// Owns its wxFileConfig, read from the file and written back to it when
// the profile goes. Streams rather than a file name, so that no standard
// paths (and no application object) are needed.
class FileProfile final : public WxProfile
{
public:
    FileProfile(std::unique_ptr<wxFileConfig> config, wxString path)
        : WxProfile(config.get()), m_file(std::move(config)), m_path(std::move(path))
    {}
    ~FileProfile() override
    {
        wxFileOutputStream out(m_path);
        if (out.IsOk())
            m_file->Save(out);
    }

private:
    std::unique_ptr<wxFileConfig> m_file;
    wxString m_path;
};

// A settings file only read: what is written stays in memory for the
// profile's life and never reaches the file.
class ReadOnlyFileProfile final : public WxProfile
{
public:
    explicit ReadOnlyFileProfile(std::unique_ptr<wxFileConfig> config)
        : WxProfile(config.get()), m_file(std::move(config))
    {}

private:
    std::unique_ptr<wxFileConfig> m_file;
};

// The file's settings; none when it is missing or unreadable.
std::unique_ptr<wxFileConfig> readConfig(const wxString& path)
{
    if (wxFileExists(path)) {
        wxFileInputStream in(path);
        if (in.IsOk())
            return std::make_unique<wxFileConfig>(in);
    }
    wxMemoryInputStream empty(nullptr, 0);
    return std::make_unique<wxFileConfig>(empty);
}

} // namespace

wxConfigBase* WxProfile::config() const
{
    return m_config ? m_config : wxConfigBase::Get(false);
}

int WxProfile::GetInt(const std::string& section, const std::string& key, int fallback) const
{
    wxConfigBase* c = config();
    long value = fallback;
    if (!c || !c->Read(entryPath(section, key), &value))
        return fallback;
    return static_cast<int>(value);
}

void WxProfile::WriteInt(const std::string& section, const std::string& key, int value)
{
    if (wxConfigBase* c = config())
        c->Write(entryPath(section, key), static_cast<long>(value));
}

std::string WxProfile::GetString(const std::string& section, const std::string& key, const std::string& fallback) const
{
    wxConfigBase* c = config();
    wxString value;
    if (!c || !c->Read(entryPath(section, key), &value))
        return fallback;
    return value.utf8_string();
}

void WxProfile::WriteString(const std::string& section, const std::string& key, const std::string& value)
{
    if (wxConfigBase* c = config())
        c->Write(entryPath(section, key), wxString::FromUTF8(value));
}

std::unique_ptr<Profile> OpenFileProfile(const std::string& path)
{
    const wxString file = wxString::FromUTF8(path);
    return std::make_unique<FileProfile>(readConfig(file), file);
}

std::unique_ptr<Profile> OpenReadOnlyFileProfile(const std::string& path)
{
    const wxString file = wxString::FromUTF8(path);
    if (!wxFileExists(file))
        return nullptr;
    wxFileInputStream in(file);
    if (!in.IsOk())
        return nullptr;
    return std::make_unique<ReadOnlyFileProfile>(std::make_unique<wxFileConfig>(in));
}

} // namespace qm
