#pragma once
#include <cstddef>
#include <vector>

namespace carrot {

class Transform;

// Before a child is added to a transform's list of children: a full list is swapped for a roomier spare one
// (the lists of deleted objects), so that a parent with many children seldom grows a list of its own. A
// list is taken with the first child: most objects have none.
void makeSpaceForChild(std::vector<Transform*>& children);

// Keeps at least `n` spare lists of children from now on, made now: a level that has just loaded takes them
// up front, so that the objects with children a run makes find a list waiting instead of allocating one
// mid-frame. Past them, lists are made as needed.
void keepSpareChildLists(std::size_t n);

}  // namespace carrot
