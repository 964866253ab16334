#pragma once
// The program's settings file ("RZV.ini"): integers and texts under a
// section and a key. Pure code reads and writes settings through this
// interface; the wx side keeps them in the settings file (profile_wx.h),
// tests in memory or in a file of their own.

#include <map>
#include <string>
#include <utility>

namespace qm {

class Profile
{
public:
    virtual ~Profile() = default;
    // The stored value, or fallback when the key is missing or not a number.
    virtual int GetInt(const std::string& section, const std::string& key, int fallback) const = 0;
    virtual void WriteInt(const std::string& section, const std::string& key, int value) = 0;
    virtual std::string GetString(const std::string& section, const std::string& key,
                                  const std::string& fallback) const = 0;
    virtual void WriteString(const std::string& section, const std::string& key, const std::string& value) = 0;
};

// Settings that live as long as the object (tests, batch work).
class MemoryProfile : public Profile
{
public:
    int GetInt(const std::string& section, const std::string& key, int fallback) const override;
    void WriteInt(const std::string& section, const std::string& key, int value) override;
    std::string GetString(const std::string& section, const std::string& key,
                          const std::string& fallback) const override;
    void WriteString(const std::string& section, const std::string& key, const std::string& value) override;

private:
    std::map<std::pair<std::string, std::string>, std::string> m_values;
};

} // namespace qm
