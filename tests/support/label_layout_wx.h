#pragma once
// Captions a user cannot read whole: a label (static text, check box,
// radio button, button, group box, the label drawn by a labelled slider)
// whose text is wider or taller than the room it is shown in, that reaches
// past the visible part of a window holding it, or that lies under another
// control of its window. Measured with each label's own font, as shown.
//
//     const std::vector<std::string> faults = qm::test::LabelLayoutFaults(*panel);
//     EXPECT_TRUE(faults.empty()) << qm::test::JoinLines(faults);

#include <string>
#include <vector>

class wxWindow;

namespace qm::test {

// One line per fault: the label's text and what cuts or covers it. Only
// windows shown under root count.
std::vector<std::string> LabelLayoutFaults(wxWindow& root);

std::string JoinLines(const std::vector<std::string>& lines);

} // namespace qm::test
