// The guides name menu paths as the menus have them: every "Menu > Item"
// of the user guide, the README and the help book names an item of that
// menu in the menu table, and a key written right after it, "(Ctrl+G)",
// is the key that runs the item's command.
#include "app/core/function_keys.h"
#include "app/core/main_menu.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct MenuItem
{
    std::string label; // as shown, without mnemonic, key or "..."
    std::string key;   // "" when no key runs it
};

// The shown label of a row's text: no '&', no accelerator after a tab, no
// key written into the text after a run of spaces, no "..." or "->".
std::string shownLabel(const std::string& text)
{
    std::string label;
    for (char c : text.substr(0, text.find('\t')))
        if (c != '&')
            label += c;
    if (const size_t gap = label.find("  "); gap != std::string::npos)
        label.erase(gap);
    for (const std::string tail : {"...", "->"})
        if (label.size() >= tail.size() && label.compare(label.size() - tail.size(), tail.size(), tail) == 0)
            label.erase(label.size() - tail.size());
    while (!label.empty() && label.back() == ' ')
        label.pop_back();
    return label;
}

std::string keyOf(const qm::MenuRow& row)
{
    if (row.key.isSet())
        return qm::menuKeyText(row.key);
    for (const qm::FunctionKeyRow& f : qm::functionKeyRows())
        if (f.command == row.id)
            return std::string("F").append(std::to_string(f.key));
    return {};
}

// The items of each top-level menu, by its shown title.
std::map<std::string, std::vector<MenuItem>> menus()
{
    std::map<std::string, std::vector<MenuItem>> out;
    std::vector<std::string> open;
    for (const qm::MenuRow& row : qm::mainMenuRows()) {
        switch (row.kind) {
        case qm::MenuRowKind::BeginPopup:
            open.push_back(shownLabel(row.text));
            break;
        case qm::MenuRowKind::EndPopup:
            open.pop_back();
            break;
        case qm::MenuRowKind::Item:
        case qm::MenuRowKind::CheckItem:
        case qm::MenuRowKind::RecentFiles:
            out[open.front()].push_back({shownLabel(row.text), keyOf(row)});
            break;
        default:
            break;
        }
    }
    return out;
}

// The page as plain text: no tags, entities read, one line.
std::string plainText(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::stringstream buffer;
    buffer << in.rdbuf();
    std::string text = std::regex_replace(buffer.str(), std::regex("<[^>]*>"), "");
    text = std::regex_replace(text, std::regex("&gt;"), ">");
    text = std::regex_replace(text, std::regex("&lt;"), "<");
    text = std::regex_replace(text, std::regex("&amp;"), "&");
    text = std::regex_replace(text, std::regex("[*`]"), "");
    return std::regex_replace(text, std::regex("\\s+"), " ");
}

std::vector<std::filesystem::path> guides()
{
    const std::filesystem::path root(QM_SOURCE_DIR);
    std::vector<std::filesystem::path> files = {root / "docs/user-guide.md", root / "README.md"};
    for (const auto& entry : std::filesystem::directory_iterator(root / "install/Help"))
        if (entry.path().extension() == ".html")
            files.push_back(entry.path());
    return files;
}

} // namespace

TEST(GuideMenuPaths, EveryMenuPathOfTheGuidesIsAnItemOfThatMenuWithItsKey)
{
    const auto items = menus();
    const std::regex path("\\b(File|Edit|Tool|Capture|View|Help) > \"?([^\"]+)");
    const std::regex writtenKey("^\"? \\((Ctrl\\+[A-Z]|Shift\\+[A-Z]|F[0-9]+|Delete)\\)");
    int paths = 0;
    for (const std::filesystem::path& file : guides()) {
        const std::string text = plainText(file);
        for (auto m = std::sregex_iterator(text.begin(), text.end(), path); m != std::sregex_iterator(); ++m) {
            const std::string menu = (*m)[1];
            const std::string rest = std::string((*m)[2]) + text.substr(m->position() + m->length());
            const MenuItem* named = nullptr;
            for (const MenuItem& item : items.at(menu)) {
                const std::string plain = std::regex_replace(rest, std::regex("&"), "");
                if (plain.compare(0, item.label.size(), item.label) == 0 &&
                    (!named || item.label.size() > named->label.size()))
                    named = &item;
            }
            const std::string where = file.filename().string() + ": " + m->str().substr(0, 60);
            ++paths;
            if (!named) {
                ADD_FAILURE() << where << ": the " << menu << " menu has no such item";
                continue;
            }
            // A key in brackets right after the item's name is its key.
            const std::string plain = std::regex_replace(rest, std::regex("&"), "");
            std::smatch key;
            const std::string after = plain.substr(named->label.size());
            if (std::regex_search(after, key, writtenKey)) {
                EXPECT_EQ(key[1], named->key) << where;
            }
        }
    }
    EXPECT_GT(paths, 20) << "the guides' menu paths were not found";
}

// The help book's contents, index and pages link only to pages it has, and
// to places (#name) those pages mark.
TEST(GuideMenuPaths, TheHelpBooksLinksReachPagesAndPlacesThatExist)
{
    const std::filesystem::path book = std::filesystem::path(QM_SOURCE_DIR) / "install/Help";
    const std::regex link("(?:value|href)=\"([a-z]+\\.html)(?:#([a-z]+))?\"");
    int links = 0;
    for (const auto& entry : std::filesystem::directory_iterator(book)) {
        std::ifstream in(entry.path());
        std::stringstream buffer;
        buffer << in.rdbuf();
        const std::string text = buffer.str();
        for (auto m = std::sregex_iterator(text.begin(), text.end(), link); m != std::sregex_iterator(); ++m) {
            ++links;
            const std::filesystem::path page = book / (*m)[1].str();
            ASSERT_TRUE(std::filesystem::exists(page)) << entry.path().filename() << " -> " << m->str();
            if (!(*m)[2].matched)
                continue;
            std::ifstream target(page);
            std::stringstream pageText;
            pageText << target.rdbuf();
            EXPECT_NE(pageText.str().find("<a name=\"" + (*m)[2].str() + "\">"), std::string::npos)
                << entry.path().filename() << " -> " << m->str();
        }
    }
    EXPECT_GT(links, 30);
}
