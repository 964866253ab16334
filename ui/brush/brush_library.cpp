/*
 * Holds one brush set in memory and moves it between its file and the editing calls. Edits touch
 * only m_brushes; the file is written by a save, which switching or starting another set does
 * first. m_unreadableFile ties the two sides together: a failed load sets it and blocks saving,
 * and an edit that goes through clears it again.
 */
#include "ui/brush/brush_library.h"

#include "platform/data_folder.h"
#include "platform/image_path.h"
#include "platform/version_record.h"


namespace qm {

const BrushSetInfo* FindBrushSet(int command)
{
    for (const BrushSetInfo& set : kBrushSets)
        if (set.command == command)
            return &set;
    return nullptr;
}

std::string BrushLibrary::SetPath(const std::string& setName)
{
    return GetDataDir() + SafeDataFileName(setName);
}

bool BrushLibrary::LoadCurrentSet()
{
    m_brushes.clear();
    m_unreadableFile = false;
    const std::string path = SetPath(m_setName);
    if (!pathExists(path))
        return true;
    // Data-folder files keep one record format, whatever project is open.
    const ScopedFormatVersion format(kDataFileFormatVersion);
    if (LoadBrushList(m_brushes, path))
        return true;
    // Whatever a failed read left in the list is dropped, so callers see an empty set.
    m_brushes.clear();
    m_unreadableFile = true;
    return false;
}

bool BrushLibrary::SaveCurrentSet()
{
    if (m_unreadableFile)
        return true;
    const ScopedFormatVersion format(kDataFileFormatVersion);
    return SaveBrushList(m_brushes, SetPath(m_setName)) != 0;
}

bool BrushLibrary::SwitchTo(const std::string& setName)
{
    // Must come before the name changes: SetPath builds the target from m_setName, so the other
    // order would write these brushes into the new set's file.
    SaveCurrentSet();
    m_setName = setName;
    return LoadCurrentSet();
}

void BrushLibrary::Append(const CPaintBrush& brush)
{
    m_brushes.push_back(brush);
    changed();
}

bool BrushLibrary::Replace(int index, const CPaintBrush& brush, bool keepName)
{
    if (index < 0 || index >= Count())
        return false;
    CPaintBrush& target = m_brushes[static_cast<size_t>(index)];
    const std::string name = target.m_name;
    target = brush;
    if (keepName)
        target.m_name = name;
    changed();
    return true;
}

bool BrushLibrary::Rename(int index, const std::string& name)
{
    if (index < 0 || index >= Count())
        return false;
    m_brushes[static_cast<size_t>(index)].m_name = name;
    changed();
    return true;
}

bool BrushLibrary::Remove(int index)
{
    if (!CanRemove() || index < 0 || index >= Count())
        return false;
    m_brushes.erase(m_brushes.begin() + index);
    changed();
    return true;
}

void BrushLibrary::StartNewSet(const std::string& setName)
{
    SaveCurrentSet();
    m_setName = setName;
    m_brushes.clear();
    // Clears a flag left by the previous set's failed load, so the new set can be saved even while
    // empty.
    changed();
}

} // namespace qm
