#pragma once
// This process's memory as the system counts it (/proc/self/status): what is
// resident now and the peak of that, which can be started again from what is
// resident now, so that a step's own peak can be read (benchmarks and tests
// of what a step holds).

namespace qm {

// Bytes resident now; -1 where the system does not tell.
double residentBytes();
// The peak resident size since the process began or the peak was last
// started again; -1 where the system does not tell.
double peakResidentBytes();
// The peak starts again from what is resident now.
void restartPeakResident();

} // namespace qm
