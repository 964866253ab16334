/*
 * Hands the font engine's list of outline families on to a caller's list, moving the strings
 * instead of copying them.
 */
#include "platform/font/font_list.h"

#include "platform/font/font_face.h"

void EnumTrueTypeFaces(std::vector<std::string>& faces)
{
    std::vector<std::string> found = qm::listOutlineFamilies();
    faces.insert(faces.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
}
