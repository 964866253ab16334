// Writes the star a new user makes (bench/support/user_star_wx.h: a 1600 x
// 1600 picture, a star 1000 pixels across with a Cast shadow, a "3D Style"
// face and an inner edge with a "Concave Convex" bevel, made through the
// program's own windows) as a project, to open in the program and type
// values into by hand or by script (scripts/star-edits-check). Needs a
// display.
//   qm_user_star_project picture.qmw
#include "bench/support/user_star_wx.h"
#include "scene/scene.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s picture.qmw\n", argv[0]);
        return 2;
    }
    qm::bench::UserStar* star = qm::bench::TheUserStar();
    if (!star) {
        std::fprintf(stderr, "no display or no GL\n");
        return 1;
    }
    if (!star->Windows().Scene().SaveProject(argv[1])) {
        std::fprintf(stderr, "could not write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
