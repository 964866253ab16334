/*
 * Checks the plain functions behind a numeric box: writing a number as text, reading it back,
 * clamping it and deciding what a typed character does. Each takes all it needs as arguments, so
 * most tests are tables of inputs and results.
 */
#include "ui/controls/numeric_format.h"

#include <gtest/gtest.h>

using qm::NumericCharAction;

TEST(NumericFormat, FormatsWithTheDecimalsAndTrimsTheBlanks)
{
    struct Case
    {
        double value;
        int width;
        int decimals;
        const char* text;
    };
    // Exact halves go to the even digit: 0.125 gives 0.12, 0.5 gives 0 and 1.5 gives 2. 2.675 has
    // no exact double and is stored slightly lower, hence 2.67. The width never cuts a number:
    // 123456.75 comes out whole at width 4. A negative value rounded to zero keeps its sign.
    const Case cases[] = {
        {5.0, 10, 0, "5"},      {0.0, 10, 0, "0"},       {1000.0, 10, 0, "1000"}, {-12.0, 10, 0, "-12"},
        {0.1234, 3, 2, "0.12"}, {0.125, 3, 2, "0.12"},   {0.5, 10, 0, "0"},       {1.5, 10, 0, "2"},
        {2.675, 10, 2, "2.67"}, {-0.4, 10, 0, "-0"},     {3.0, 3, 2, "3.00"},     {123456.75, 4, 1, "123456.8"},
        {1e-9, 10, 3, "0.000"}, {99.95, 10, 1, "100.0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qm::FormatNumericValue(c.value, c.width, c.decimals), c.text) << c.value << " " << c.decimals;
}

TEST(NumericFormat, ParsesTheLeadingNumberAndZeroForNoNumber)
{
    struct Case
    {
        const char* text;
        double value;
    };
    // Reading stops at the first character that does not fit, so "12-" gives 12, while "--5" has
    // no number at its start and gives 0.
    const Case cases[] = {
        {"5", 5}, {"2000", 2000}, {"-12.5", -12.5}, {"1.", 1},   {".5", 0.5}, {"-.5", -0.5},  {"", 0},
        {"-", 0}, {".", 0},       {"--5", 0},       {"12-", 12}, {" 7", 7},   {"0.12", 0.12},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(qm::ParseNumericText(c.text), c.value) << '"' << c.text << '"';
}

TEST(NumericFormat, ClampsToTheRange)
{
    EXPECT_EQ(qm::ClampNumericValue(2000, -1000, 1000), 1000);
    EXPECT_EQ(qm::ClampNumericValue(-2000, -1000, 1000), -1000);
    EXPECT_EQ(qm::ClampNumericValue(3, -1000, 1000), 3);
    // A range whose bounds cross gives the maximum first.
    EXPECT_EQ(qm::ClampNumericValue(7, 10, 5), 5);
}

TEST(NumericFormat, CharacterFilter)
{
    struct Case
    {
        const char* text;
        int selStart;
        int selEnd;
        int ch;
        NumericCharAction action;
    };
    // A '-' is judged by the lower end of the selection, whichever way it was made: 2 to 0 passes,
    // 1 to 2 does not. A '.' is judged by the whole text, selected part included.
    const Case cases[] = {
        {"12", 2, 2, '7', NumericCharAction::Insert},     {"12", 1, 1, '0', NumericCharAction::Insert},
        {"12", 2, 2, 8, NumericCharAction::Backspace},    {"12", 2, 2, '.', NumericCharAction::Insert},
        {"1.2", 3, 3, '.', NumericCharAction::Ignore}, // only one '.'
        {"1.2", 0, 3, '.', NumericCharAction::Ignore}, // even over the selection that holds it
        {"12", 0, 0, '-', NumericCharAction::Insert},  // before the first character
        {"12", 1, 1, '-', NumericCharAction::Ignore},  // in the middle
        {"12", 0, 2, '-', NumericCharAction::Insert},  // whole text selected
        {"12", 2, 0, '-', NumericCharAction::Insert},  // selected backwards
        {"12", 1, 2, '-', NumericCharAction::Ignore},     {"", 0, 0, '-', NumericCharAction::Insert},
        {"12", 2, 2, '/', NumericCharAction::ResetValue}, {"12", 2, 2, 'a', NumericCharAction::Ignore},
        {"12", 2, 2, ' ', NumericCharAction::Ignore},     {"12", 2, 2, ',', NumericCharAction::Ignore},
        {"12", 2, 2, '+', NumericCharAction::Ignore},     {"12", 2, 2, 3, NumericCharAction::Ignore}, // Ctrl+C
        {"12", 2, 2, 22, NumericCharAction::Ignore},                                                  // Ctrl+V
        {"12", 2, 2, 'e', NumericCharAction::Ignore},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qm::FilterNumericChar(c.text, c.selStart, c.selEnd, c.ch), c.action)
            << c.text << " [" << c.selStart << "," << c.selEnd << "] " << c.ch;
}
