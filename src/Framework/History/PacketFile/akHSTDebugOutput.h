// akHST::DebugOutput, the history's debug file "relations.txt", and the
// writer of its text.
#pragma once

#include <fstream>
#include <ostream>

namespace akHST {

class Manager;

/// Opens "DebugOutput/relations.txt" in the runtime directory for writing,
/// making the folder when missing. When the file cannot be opened the stream
/// is failed and everything written is lost.
class DebugOutput : public std::ofstream {
public:
    DebugOutput();
};

/// The state block, then one block per relation in the manager's order:
///   state / keys .. end / modified .. end / locked .. end / keyHierarchy /
///   pair lines / end / end, blank line
///   relation "name" / keys .. end / group "g" positions.. end /
///   lockGroup "l" keys.. end / noFunctionOK b / function "f" with input
///   and output groups / end, blank line
/// A relation whose type has no editor factory shows its name and keys only.
void writeRelationsFile(const Manager& manager, std::ostream& out);

}  // namespace akHST
