#pragma once
// The kinds of quantity whose installed domain is what the quantity is rather than a range (a
// switch is 0 or 1): it holds every cell of the kind, also one whose row lists refusals of its own
// and so answers for its range itself. Installed by the module that holds the case, beside the
// kinds' domains.
#include <vector>

struct CellDomain;

void InstallKindShapes(std::vector<int> kinds);
// The domain of the kind where it is what the quantity is; null for a range or none.
const CellDomain* FindKindShape(int kind);
