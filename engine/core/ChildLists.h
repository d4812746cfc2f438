#pragma once
#include <vector>

namespace carrot {

class Transform;

// Before a child is added to a transform's list of children: a full list is swapped for a roomier spare one
// (the lists of deleted objects), so that a parent with many children seldom grows a list of its own. A
// list is taken with the first child: most objects have none.
void makeSpaceForChild(std::vector<Transform*>& children);

}  // namespace carrot
