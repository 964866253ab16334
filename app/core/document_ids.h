#pragma once
// Texts, names and numbers of the document, its view, printing and the print
// preview. Texts are the program's own, as users see them.

namespace qm {

// The document string, fields separated by '\n': window title, default
// document name, new-file name, filter name, filter extension, file type id,
// file type name.
constexpr const char* kDocumentString = "Quillmarrow\nUntitled\nQMW\nMake file (*.QMW)\n.QMW\nproject\nQMW Document";
constexpr int kDocStringWindowTitle = 0;
constexpr int kDocStringDocName = 1;
constexpr int kDocStringFilterName = 3;
constexpr int kDocStringFilterExt = 4;
constexpr int kDocStringFileTypeId = 5;
constexpr int kDocStringFileTypeName = 6;
// File names on Linux keep their case: the filter takes both spellings, and
// new projects get the lower-case extension.
constexpr const char* kProjectFilter = "*.qmw;*.QMW";
constexpr const char* kProjectDefaultExt = "qmw";
constexpr const char* kAllFilesFilter = "All Files (*.*)|*";
// Image types the document's Save As writes besides the project.
constexpr const char* kSaveAsImageFilters =
    "PNG(*.PNG)|*.png;*.PNG|BMP(*.BMP)|*.bmp;*.BMP|JPG(*.JPG)|*.jpg;*.jpeg;*.JPG|"
    "TGA(*.TGA)|*.tga;*.TGA|GIF(*.GIF)|*.gif;*.GIF";

// Message strings.
constexpr const char* kOpenFileErrorText = "Open File error!";
constexpr int kCommandFailedStringId = 61705;
constexpr const char* kCommandFailedText = "Command failed.";
constexpr int kPrintJobFailedStringId = 61702;
constexpr const char* kPrintJobFailedText = "Could not start print job.";
constexpr const char* kSaveFailedText = "The file could not be saved: ";

// The print preview's bar and its controls.
constexpr int kPreviewBarId = 11154;
constexpr int kPreviewPrintId = 58116;
constexpr int kPreviewCloseId = 58112;
constexpr int kPreviewNextPageId = 58114;
constexpr int kPreviewPrevPageId = 58115;
constexpr int kPreviewSizeEditId = 1149;
constexpr const char* kPreviewPrintText = "Print";
constexpr const char* kPreviewCloseText = "Close";
constexpr const char* kPreviewSizeText = "Size";
constexpr const char* kPreviewPageFormat = "Page %u";
constexpr const char* kPreviewPrintToFileText = "Print to File";
constexpr const char* kPrintToFileFilter = "PDF (*.pdf)|*.pdf;*.PDF";
constexpr const char* kPreviewTitle = "Print Preview";
// The program's printer pixels per inch (GTK's own default, "high", is 1200).
constexpr int kPrintResolution = 600;

} // namespace qm
