#pragma once
// What a canvas object needs of the picture that holds it: the modified
// flag that every edit raises and the frame value that re-evaluates it. The
// scene implements it and links each object it holds (a group links its
// members to its own host); an object that no picture holds has no host and
// its edits only change the object itself.

namespace qm {

class ObjectHost
{
public:
    virtual ~ObjectHost() = default;

    // The picture now differs from its file.
    virtual void SetModified(int flag) = 0;
    // The frame value handed to every object's set-frame operation.
    virtual int GetCurrentFrame() const = 0;
};

} // namespace qm
