/*
 * Frees a program's uniform records, here because deleting them needs ProgramUniform's full type.
 */
#include "Framework/Graphics/Materials/Shaders/base/akGRProgramInputs.h"

#include "Framework/Graphics/Materials/Shaders/base/akGRUniform.h"

namespace akGR {

ProgramInputs::~ProgramInputs()
{
    for (ProgramUniform* uniform : mUniforms)
        delete uniform;
}

}  // namespace akGR
