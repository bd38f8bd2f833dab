/*
 * Reads what the current context offers and picks a function's entry point from it. The version
 * and extension strings are queried once into a ContextOffer, which resolveFunction() then checks
 * for each name form before it asks the lookup.
 */
#include "Components/GL/GLES/vxGLESFunctionLookup.h"

#include "Components/GL/vxGL.h"

#include <cstdlib>
#include <cstring>

namespace vxGL {

ContextOffer ContextOffer::current()
{
    ContextOffer offer;
    const char* version = reinterpret_cast<const char*>(vx_glGetString(GL_VERSION));
    static const char prefix[] = "OpenGL ES ";
    // "OpenGL ES 3.2" gives 3, as atoi stops at the dot; a string without this prefix leaves
    // version 0.
    if (version && std::strncmp(version, prefix, sizeof(prefix) - 1) == 0)
        offer.majorVersion = std::atoi(version + sizeof(prefix) - 1);
    if (const char* extensions = reinterpret_cast<const char*>(vx_glGetString(GL_EXTENSIONS)))
        offer.extensions = extensions;
    return offer;
}

bool ContextOffer::hasExtension(const char* name) const
{
    const std::size_t length = std::strlen(name);
    // A hit inside a longer name does not end the search: in "GL_EXT_texture_storage
    // GL_EXT_texture" the second name is still found.
    for (std::size_t at = extensions.find(name); at != std::string::npos; at = extensions.find(name, at + 1)) {
        const bool startsWord = at == 0 || extensions[at - 1] == ' ';
        const std::size_t end = at + length;
        const bool endsWord = end == extensions.size() || extensions[end] == ' ';
        if (startsWord && endsWord)
            return true;
    }
    return false;
}

void* resolveFunction(const FunctionForms& forms, const ContextOffer& offer, const SymbolLookup& lookup)
{
    const std::string plain = forms.name;
    // A core name that the lookup cannot find falls through to the suffixed forms.
    if (forms.coreSinceMajorVersion > 0 && offer.majorVersion >= forms.coreSinceMajorVersion)
        if (void* function = lookup(plain.c_str()))
            return function;
    const struct {
        const char* suffix;
        const char* extension;
    } suffixed[] = {{"OES", forms.oesExtension}, {"APPLE", forms.appleExtension}, {"EXT", forms.extExtension}};
    for (const auto& form : suffixed) {
        if (!form.extension || !offer.hasExtension(form.extension))
            continue;
        // The suffix is appended directly, as in glMapBufferOES.
        if (void* function = lookup((plain + form.suffix).c_str()))
            return function;
    }
    return nullptr;
}

}  // namespace vxGL
