// Finding GL ES functions that are not linked against: which name forms the
// current context offers, and the first of them that the library answers.
#pragma once

#include <functional>
#include <string>

namespace vxGL {

/// What a context offers: its GL ES major version and its extension string.
struct ContextOffer {
    int majorVersion = 0;
    std::string extensions;

    /// The offer of the current context; nothing (version 0, no extension)
    /// without one.
    static ContextOffer current();

    /// Whether name is one of the space-separated extension names (a whole
    /// name, not a prefix of a longer one).
    bool hasExtension(const char* name) const;
};

/// The forms under which one function may exist. A suffixed form is offered
/// only while its extension is listed, the plain form only from the ES
/// version that made it core: the loader answers every name, even those the
/// driver lacks, so what is offered must be asked of the context first.
struct FunctionForms {
    const char* name;
    int coreSinceMajorVersion;  // 0 when no ES version has it
    const char* oesExtension;   // null when no extension gives that form
    const char* appleExtension;
    const char* extExtension;
};

using SymbolLookup = std::function<void*(const char* name)>;

/// The function under the first form, in the order plain, OES, APPLE, EXT,
/// that the context offers and lookup finds; null when there is none.
void* resolveFunction(const FunctionForms& forms, const ContextOffer& offer, const SymbolLookup& lookup);

}  // namespace vxGL
