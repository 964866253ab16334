#include "platform/profile_wx.h"

#include <wx/config.h>
#include <wx/fileconf.h>

namespace qm {

namespace {

wxString entryPath(const std::string& section, const std::string& key)
{
    return "/" + wxString::FromUTF8(section) + "/" + wxString::FromUTF8(key);
}

// Owns its wxFileConfig; the config writes the file when it is deleted.
class FileProfile final : public WxProfile
{
public:
    explicit FileProfile(std::unique_ptr<wxFileConfig> config) : WxProfile(config.get()), m_file(std::move(config))
    {
    }

private:
    std::unique_ptr<wxFileConfig> m_file;
};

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

std::string WxProfile::GetString(const std::string& section, const std::string& key,
                                 const std::string& fallback) const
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
    auto file = std::make_unique<wxFileConfig>(wxEmptyString, wxEmptyString, wxString::FromUTF8(path), wxEmptyString,
                                               wxCONFIG_USE_LOCAL_FILE);
    return std::make_unique<FileProfile>(std::move(file));
}

} // namespace qm
