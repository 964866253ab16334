// Settings in memory and in a settings file, including a file written by hand.
#include "platform/profile.h"
#include "platform/profile_wx.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

void roundTrip(qm::Profile& p)
{
    p.WriteInt("Tool", "Current Tool", 11);
    p.WriteInt("Paint", "Gun Size", -3);
    p.WriteString("Paint", "Name", "Spray Gun  Paint tool");
    p.WriteString("Paint", "Word", "x12");
}

void expectRoundTrip(const qm::Profile& p)
{
    EXPECT_EQ(p.GetInt("Tool", "Current Tool", 9), 11);
    EXPECT_EQ(p.GetInt("Paint", "Gun Size", 9), -3);
    EXPECT_EQ(p.GetString("Paint", "Name", ""), "Spray Gun  Paint tool");
    // Missing keys and texts that are not numbers give the fallback.
    EXPECT_EQ(p.GetInt("Paint", "Word", 9), 9);
    EXPECT_EQ(p.GetInt("Tool", "Missing", 9), 9);
    EXPECT_EQ(p.GetInt("Other", "Current Tool", 9), 9);
    EXPECT_EQ(p.GetString("Tool", "Missing", "dflt"), "dflt");
}

TEST(Profile, MemoryKeepsIntsAndTexts)
{
    qm::MemoryProfile p;
    roundTrip(p);
    expectRoundTrip(p);
}

TEST(Profile, FileSurvivesReopening)
{
    qm::test::TempDir dir;
    const std::string path = dir.file("RZV.ini");
    roundTrip(*qm::OpenFileProfile(path));
    expectRoundTrip(*qm::OpenFileProfile(path));
}

TEST(Profile, ReadsAHandWrittenFile)
{
    qm::test::TempDir dir;
    const std::string path = dir.file("RZV.ini");
    const std::string text = "[Tool]\r\nCurrent Tool=4\r\n\r\n[Blur Tool]\r\nDegree = 35\r\n";
    qm::test::writeFileBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
    auto p = qm::OpenFileProfile(path);
    EXPECT_EQ(p->GetInt("Tool", "Current Tool", 9), 4);
    EXPECT_EQ(p->GetInt("Blur Tool", "Degree", 0), 35);
}

TEST(Profile, AnUnwritableFileLosesNothingElse)
{
    // A folder in the way: reading gives the fallbacks, writing fails quietly.
    qm::test::TempDir dir;
    auto p = qm::OpenFileProfile(dir.path());
    EXPECT_EQ(p->GetInt("Tool", "Current Tool", 9), 9);
    p->WriteInt("Tool", "Current Tool", 3);
    EXPECT_EQ(p->GetInt("Tool", "Current Tool", 9), 3);
}

} // namespace
