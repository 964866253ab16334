#pragma once
// Canvas objects built from their kind name: the project file, the
// clipboard, the undo records and the group record read a kind name first
// and then the record of the object this makes.

#include <functional>
#include <memory>
#include <string>

class CGraphObject;

// A new object of the kind, with its defaults; null for a name the table
// does not hold (names compare exactly; "Graph", the plain base, is not
// built). Readers stop at a null: without the object the length of the
// record that follows cannot be known.
std::unique_ptr<CGraphObject> CreateObjectByKind(const std::string& kind);

namespace qm {

// What readers of object records build objects with. The scene holds one
// (CreateObjectByKind unless a test adds kinds of its own).
using ObjectFactory = std::function<std::unique_ptr<CGraphObject>(const std::string& kind)>;

// Whether the factory table has a slot for the kind, built or not yet.
bool IsKnownKind(const std::string& kind);

} // namespace qm
