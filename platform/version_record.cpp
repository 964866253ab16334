/*
 * Keeps one changeable version record beside the constant block it starts from. Readers see the
 * changeable one; the scoped classes save it whole, change it and put it back when they end, so
 * nested scopes must end in reverse order. It has no lock, so no thread may change it while
 * another reads.
 */
#include "platform/version_record.h"

namespace qm {

namespace {

constexpr uint32_t kProductVersionMS = 0x00000001;                                  // 0.1
constexpr uint32_t kProductVersionLS = static_cast<uint32_t>(kFormatVersion) << 16; // .62.0
constexpr uint32_t kFileFlagsMask = 0x3F;
constexpr uint32_t kFileOsNtWindows32 = 0x00040004;
constexpr uint32_t kFileTypeApp = 1;

constexpr FixedVersionInfo kExecutableVersion = {
    kVersionSignature,
    kVersionStructVersion,
    kProductVersionMS,
    kProductVersionLS,
    kProductVersionMS,
    kProductVersionLS,
    kFileFlagsMask,
    0,
    kFileOsNtWindows32,
    kFileTypeApp,
    0,
    0,
    0,
};

FixedVersionInfo& record()
{
    // A copy, so replacing it leaves the executable's block intact.
    static FixedVersionInfo current = kExecutableVersion;
    return current;
}

} // namespace

const FixedVersionInfo& ExecutableVersionInfo()
{
    return kExecutableVersion;
}

const FixedVersionInfo& CurrentVersionRecord()
{
    // A reference to the live record: later replacements show through it.
    return record();
}

int CurrentFormatVersion()
{
    return record().formatVersion();
}

void SetCurrentVersionRecord(const FixedVersionInfo& replacement)
{
    record() = replacement;
}

ScopedVersionRecord::ScopedVersionRecord(const FixedVersionInfo& replacement) : m_saved(record())
{
    record() = replacement;
}

ScopedVersionRecord::~ScopedVersionRecord()
{
    record() = m_saved;
}

ScopedFormatVersion::ScopedFormatVersion(int version) : m_saved(record())
{
    // Version 60 turns the low word 0x003E0000 into 0x003C0000.
    record().setFormatVersion(version);
}

ScopedFormatVersion::~ScopedFormatVersion()
{
    // Restores all fields, undoing other replacements made inside the scope too.
    record() = m_saved;
}

} // namespace qm
