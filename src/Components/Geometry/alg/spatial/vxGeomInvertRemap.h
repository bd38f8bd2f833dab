// vxGeom::invertRemap, the inverse of an index remap as an array of sets.
//
// Input: a remap of n old indices to new indices (−1 for none). Output: sets
// with one set per new index 0 … M (M the largest new index), set j holding
// the old indices that map to j in ascending order.
#pragma once

namespace vxGeom {

class ArrayOfSets;
class Remap;

/// An empty remap gives an empty set array and true. A remap whose entries
/// are all negative returns false and leaves `sets` as it was.
bool invertRemap(const Remap& remap, ArrayOfSets& sets);

}  // namespace vxGeom
