#pragma once
// Settings kept by wx: the settings file the application opens at start-up
// (wxConfigBase::Get), or any other config object, such as a wxFileConfig
// on a file of a test's own.

#include "platform/profile.h"

#include <memory>

class wxConfigBase;

namespace qm {

class WxProfile : public Profile
{
public:
    // Works on config, which must outlive this object; null means the
    // application's config at each call (nothing is read or written while
    // there is none).
    explicit WxProfile(wxConfigBase* config = nullptr) : m_config(config) {}

    int GetInt(const std::string& section, const std::string& key, int fallback) const override;
    void WriteInt(const std::string& section, const std::string& key, int value) override;
    std::string GetString(const std::string& section, const std::string& key,
                          const std::string& fallback) const override;
    void WriteString(const std::string& section, const std::string& key, const std::string& value) override;

private:
    wxConfigBase* config() const;
    wxConfigBase* m_config;
};

// A profile over its own settings file at path, read now and written when
// the profile is deleted: one program run, for tests and tools.
std::unique_ptr<Profile> OpenFileProfile(const std::string& path);
// A settings file only read (a second profile beside the program's own):
// writes stay in memory and the file is never written. Null when the file
// is missing or cannot be read.
std::unique_ptr<Profile> OpenReadOnlyFileProfile(const std::string& path);

} // namespace qm
