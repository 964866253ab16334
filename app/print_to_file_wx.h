#pragma once
// A print job written straight to a PDF file: GTK's export of a print
// operation, with the printout drawn through wx's printer device context as
// a print to a printer would draw it. GTK's "Print to File" printer cannot
// be chosen without its dialog, and a print server that does not answer
// would keep a search for printers waiting; an export needs neither.

#include <string>

class wxPrintData;
class wxPrintout;

namespace qm {

// Prints every page of the printout into the PDF file at path with the
// paper, orientation and resolution of data. False when the job could not
// run or the printout refused to start.
bool PrintToPdfFile(wxPrintout& printout, const wxPrintData& data, const std::string& path);

// The print dialog's file printer ("Print to File") offers path as its
// file; without it GTK proposes a file in the folder the program was
// started from. An empty path changes nothing.
void OfferPrintFile(wxPrintData& data, const std::string& path);

} // namespace qm
