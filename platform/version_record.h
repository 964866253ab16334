#pragma once
// The version record: the executable's 52-byte fixed version block, and the
// process-wide copy that record readers consult for their version gates.
//
// Between loads the process-wide record holds the executable's own block.
// A project load replaces it with the file's header for its duration; data
// files are read and written under format version 60.

#include <cstdint>

namespace qm {

struct FixedVersionInfo
{
    uint32_t signature;
    uint32_t structVersion;
    uint32_t fileVersionMS;
    uint32_t fileVersionLS;
    uint32_t productVersionMS;
    uint32_t productVersionLS;
    uint32_t fileFlagsMask;
    uint32_t fileFlags;
    uint32_t fileOS;
    uint32_t fileType;
    uint32_t fileSubtype;
    uint32_t fileDateMS;
    uint32_t fileDateLS;

    // The format version lives in the high 16 bits of the product version's low word.
    int formatVersion() const { return static_cast<int>(productVersionLS >> 16); }
    void setFormatVersion(int version)
    {
        productVersionLS = (productVersionLS & 0xFFFFu) | (static_cast<uint32_t>(version & 0xFFFF) << 16);
    }
};
static_assert(sizeof(FixedVersionInfo) == 52, "the fixed version block is 52 bytes");

constexpr uint32_t kVersionSignature = 0xFEEF04BD;
constexpr uint32_t kVersionStructVersion = 0x00010000;
constexpr int kFormatVersion = 62;         // this build's record format
constexpr int kDataFileFormatVersion = 60; // data-folder files are always read and written under this

// The block compiled into this executable (product version 0.1.62.0).
const FixedVersionInfo& ExecutableVersionInfo();

// The process-wide record readers consult.
const FixedVersionInfo& CurrentVersionRecord();
int CurrentFormatVersion();
void SetCurrentVersionRecord(const FixedVersionInfo& record);

// Replaces the process-wide record for a scope (a project load).
class ScopedVersionRecord
{
public:
    explicit ScopedVersionRecord(const FixedVersionInfo& record);
    ~ScopedVersionRecord();
    ScopedVersionRecord(const ScopedVersionRecord&) = delete;
    ScopedVersionRecord& operator=(const ScopedVersionRecord&) = delete;

private:
    FixedVersionInfo m_saved;
};

// Sets only the format version for a scope (data-file store and load); the
// low 16 bits of the product version stay.
class ScopedFormatVersion
{
public:
    explicit ScopedFormatVersion(int version);
    ~ScopedFormatVersion();
    ScopedFormatVersion(const ScopedFormatVersion&) = delete;
    ScopedFormatVersion& operator=(const ScopedFormatVersion&) = delete;

private:
    FixedVersionInfo m_saved;
};

} // namespace qm
