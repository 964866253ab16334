// The guides name menu paths as the menus have them: every "Menu > Item"
// of the user guide, the README and the help book names an item of that
// menu in the menu table, and a key written right after it, "(Ctrl+G)",
// is the key that runs the item's command. The help book's links reach
// pages and places it has.
#include "app/core/function_keys.h"
#include "app/core/main_menu.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct MenuItem
{
    std::string label; // as shown, without mnemonic, key or "..."
    std::string key;   // "" when no key runs it
};

bool startsWith(const std::string& text, const std::string& start)
{
    return text.compare(0, start.size(), start) == 0;
}

bool endsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::string withoutMnemonics(std::string text)
{
    std::erase(text, '&');
    return text;
}

// The shown label of a row's text: no '&', no accelerator after a tab, no
// key written into the text after a run of spaces, no "..." or "->".
std::string shownLabel(const std::string& text)
{
    std::string label = withoutMnemonics(text.substr(0, text.find('\t')));
    if (const size_t gap = label.find("  "); gap != std::string::npos)
        label.erase(gap);
    while (endsWith(label, " "))
        label.pop_back();
    for (const std::string tail : {"...", "->"})
        if (endsWith(label, tail))
            label.erase(label.size() - tail.size());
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

std::string fileText(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

void replaceAll(std::string& text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// The page as plain text: no tags, entities read, no markdown marks, one
// space for any run of white space.
std::string plainText(const std::filesystem::path& file)
{
    std::string text;
    bool inTag = false;
    bool space = false;
    for (char c : fileText(file)) {
        if (c == '<' || (inTag && c == '>')) {
            inTag = c == '<';
            continue;
        }
        if (inTag || c == '*' || c == '`')
            continue;
        const bool white = std::isspace(static_cast<unsigned char>(c)) != 0;
        if (white && space)
            continue;
        space = white;
        text += white ? ' ' : c;
    }
    replaceAll(text, "&gt;", ">");
    replaceAll(text, "&lt;", "<");
    replaceAll(text, "&amp;", "&");
    return text;
}

// A key as the guides write it in brackets: Ctrl+G, Shift+I, F12, Delete.
bool isKeyName(const std::string& key)
{
    auto oneLetterAfter = [&key](const std::string& modifier) {
        return startsWith(key, modifier) && key.size() == modifier.size() + 1 &&
               std::isupper(static_cast<unsigned char>(key.back()));
    };
    if (key == "Delete" || oneLetterAfter("Ctrl+") || oneLetterAfter("Shift+"))
        return true;
    return key.size() >= 2 && key[0] == 'F' && key.find_first_not_of("0123456789", 1) == std::string::npos;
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
    int paths = 0;
    for (const std::filesystem::path& file : guides()) {
        const std::string text = plainText(file);
        for (const char* menu : {"File", "Edit", "Tool", "Capture", "View", "Help"}) {
            const std::string opener = std::string(menu) + " > ";
            for (size_t at = text.find(opener); at != std::string::npos; at = text.find(opener, at + 1)) {
                if (at > 0 && std::isalnum(static_cast<unsigned char>(text[at - 1])))
                    continue;
                std::string rest = withoutMnemonics(text.substr(at + opener.size(), 120));
                if (startsWith(rest, "\""))
                    rest.erase(0, 1);
                const MenuItem* named = nullptr;
                for (const MenuItem& item : items.at(menu))
                    if (startsWith(rest, item.label) && (!named || item.label.size() > named->label.size()))
                        named = &item;
                const std::string where = file.filename().string() + ": " + text.substr(at, 60);
                ++paths;
                if (!named) {
                    ADD_FAILURE() << where << ": the " << menu << " menu has no such item";
                    continue;
                }
                // A key in brackets right after the item's name is its key.
                std::string after = rest.substr(named->label.size());
                if (startsWith(after, "\""))
                    after.erase(0, 1);
                if (!startsWith(after, " ("))
                    continue;
                const std::string key = after.substr(2, after.find(')') - 2);
                if (isKeyName(key)) {
                    EXPECT_EQ(key, named->key) << where;
                }
            }
        }
    }
    EXPECT_GT(paths, 40) << "the guides' menu paths were not found";
}

TEST(GuideMenuPaths, TheHelpBooksLinksReachPagesAndPlacesThatExist)
{
    const std::filesystem::path book = std::filesystem::path(QM_SOURCE_DIR) / "install/Help";
    int links = 0;
    for (const auto& entry : std::filesystem::directory_iterator(book)) {
        const std::string text = fileText(entry.path());
        for (const std::string opener : {"value=\"", "href=\""}) {
            for (size_t at = text.find(opener); at != std::string::npos; at = text.find(opener, at + 1)) {
                const size_t start = at + opener.size();
                const std::string target = text.substr(start, text.find('"', start) - start);
                const size_t html = target.find(".html");
                if (html == std::string::npos)
                    continue;
                ++links;
                const std::string where = entry.path().filename().string() + " -> " + target;
                const std::filesystem::path page = book / target.substr(0, html + 5);
                ASSERT_TRUE(std::filesystem::exists(page)) << where;
                if (target.size() > html + 5) {
                    const std::string place = "<a name=\"" + target.substr(html + 6) + "\">";
                    EXPECT_NE(fileText(page).find(place), std::string::npos) << where;
                }
            }
        }
    }
    EXPECT_GT(links, 30);
}
