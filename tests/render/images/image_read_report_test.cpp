/*
 * Checks that a failed image read is reported once per file until that file's write time changes.
 * The fixture replaces the report sink with one that collects messages, so the test can compare
 * the returned flags with the texts that got through.
 */
#include "render/images/image_read_report.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using qm::test::TempDir;

class ImageReadReport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qm::resetImageReadReports();
        qm::setImageReportSink([this](const std::string& m) { m_shown.push_back(m); });
    }
    void TearDown() override
    {
        // The sink holds a pointer to this fixture, so it must go before the fixture does.
        qm::setImageReportSink(nullptr);
        qm::resetImageReadReports();
    }
    std::vector<std::string> m_shown;
};

TEST_F(ImageReadReport, OncePerFileUntilItsWriteTimeChanges)
{
    TempDir dir;
    const std::string a = dir.file("a.png");
    const std::string b = dir.file("b.png");
    qm::test::writeFileBytes(a, {1});
    qm::test::writeFileBytes(b, {1});
    EXPECT_TRUE(qm::reportImageReadFailure(a, "a1"));
    EXPECT_FALSE(qm::reportImageReadFailure(a, "a2"));
    EXPECT_TRUE(qm::reportImageReadFailure(b, "b1")); // every file on its own
    std::filesystem::last_write_time(a, std::filesystem::last_write_time(a) + std::chrono::seconds(3));
    EXPECT_TRUE(qm::reportImageReadFailure(a, "a3"));
    EXPECT_FALSE(qm::reportImageReadFailure(a, "a4"));
    std::filesystem::remove(a); // gone: a change too
    EXPECT_TRUE(qm::reportImageReadFailure(a, "a5"));
    EXPECT_FALSE(qm::reportImageReadFailure(a, "a6"));
    EXPECT_EQ(m_shown, (std::vector<std::string>{"a1", "b1", "a3", "a5"}));
    // Clears the memory of b too, so it reports again although its file never changed.
    qm::resetImageReadReports();
    EXPECT_TRUE(qm::reportImageReadFailure(b, "b2"));
}
