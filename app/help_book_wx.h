#pragma once
// The program's help: an HTML book under "Help/" beside the executable
// (what the program does, its tools, windows, filters and files), shown
// by wx's HTML help viewer. Help > "&Help File" (and F1) opens its first
// page; "&Visit homepage->" and "&Support" open pages of the same book.
// A missing or damaged book is reported; nothing else changes.

#include <functional>
#include <memory>
#include <string>

class wxWindow;

namespace qm {

// What shows the book (wx's HTML help controller; tests give their own).
class HelpViewer
{
public:
    virtual ~HelpViewer() = default;
    // Reads the book's project file; false when it cannot be read.
    virtual bool AddBook(const std::string& projectFile) = 0;
    // Shows a page of the book; false when the book has no such page.
    virtual bool Display(const std::string& page) = 0;
};

// The HTML help controller, its window a child of parent's.
std::unique_ptr<HelpViewer> MakeHtmlHelpViewer(wxWindow* parent);

class HelpBook
{
public:
    using MakeViewer = std::function<std::unique_ptr<HelpViewer>()>;

    HelpBook(std::string projectFile, MakeViewer makeViewer);
    ~HelpBook();

    // Shows the page; the book is read at the first call. False, with the
    // reason reported, when the book or the page is missing.
    bool Show(const std::string& page);
    const std::string& ProjectFile() const { return m_projectFile; }

private:
    std::string m_projectFile;
    MakeViewer m_makeViewer;
    std::unique_ptr<HelpViewer> m_viewer;
};

// The book of a program folder.
std::string HelpBookPath(const std::string& programFolder);

} // namespace qm
