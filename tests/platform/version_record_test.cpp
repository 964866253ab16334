/*
 * Checks the version numbers built into the program and the scoped overrides that replace them
 * while a file of another format is loaded.
 */
#include "platform/version_record.h"

#include <gtest/gtest.h>

TEST(VersionRecord, ExecutableBlockCarriesFormat62)
{
    const auto& v = qm::ExecutableVersionInfo();
    EXPECT_EQ(v.signature, 0xFEEF04BDu);
    EXPECT_EQ(v.structVersion, 0x00010000u);
    EXPECT_EQ(v.productVersionMS, 0x00000001u);
    // The high half is the format and the low half the build: 0x003E is 62, build 0.
    EXPECT_EQ(v.productVersionLS, 0x003E0000u);
    EXPECT_EQ(v.formatVersion(), 62);
    EXPECT_EQ(qm::CurrentFormatVersion(), 62);
}

TEST(VersionRecord, ScopesRestoreTheRecord)
{
    qm::FixedVersionInfo file = qm::ExecutableVersionInfo();
    file.productVersionLS = 0x00390007; // format 57, build 7
    {
        qm::ScopedVersionRecord loading(file);
        EXPECT_EQ(qm::CurrentFormatVersion(), 57);
        {
            // Only the format half changes here, from 57 to 60, and each scope's end brings back
            // the value before it.
            qm::ScopedFormatVersion dataFile(qm::kDataFileFormatVersion);
            EXPECT_EQ(qm::CurrentFormatVersion(), 60);
            EXPECT_EQ(qm::CurrentVersionRecord().productVersionLS & 0xFFFF, 7u); // build number kept
        }
        EXPECT_EQ(qm::CurrentFormatVersion(), 57);
    }
    EXPECT_EQ(qm::CurrentFormatVersion(), 62);
}
