// akRES::LuaLimits, what running one Lua resource file may cost.
#pragma once

#include <cstddef>

namespace akRES {

/// The caps of one file read by a LuaParser; the prelude and the file each
/// get them afresh, as does each text a scripting interpreter runs
/// (LuaParser::runText), whose memory cap holds for its whole life.
/// Resource files are small: the application's largest stays well under a
/// hundredth of the defaults. Running past a cap stops the file with an
/// error naming it.
struct LuaLimits {
    /// Bytes of the file's text; longer files are not compiled at all.
    std::size_t fileBytes = 4u << 20;
    /// Bytes Lua may hold.
    std::size_t memoryBytes = 64u << 20;
    /// Lua instructions, plus the native functions' work in the same unit.
    long steps = 10'000'000;
    /// Processor seconds of this thread for compiling and running the file.
    /// Steps alone do not bound time: one instruction may compare or join
    /// strings of megabytes, and compiling, which runs no instructions, can
    /// take time quadratic in the text's length.
    double seconds = 5.0;
};

}  // namespace akRES
