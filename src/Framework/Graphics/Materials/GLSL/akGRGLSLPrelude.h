// The text every GLSL ES stage of the framework starts with: the precision
// macros, lowp, mediump and highp under VX_GLAPI_ES (which the render
// engine defines first) and empty otherwise.
#pragma once

#define AKGR_GLSL_PRECISION_MACROS \
    "#ifdef VX_GLAPI_ES\n"         \
    "#define LOWP lowp\n"          \
    "#define MEDIUMP mediump\n"    \
    "#define HIGHP highp\n"        \
    "#else\n"                      \
    "#define LOWP\n"               \
    "#define MEDIUMP\n"            \
    "#define HIGHP\n"              \
    "#endif\n"

/// A fragment stage's default float precision, e.g. AKGR_GLSL_FRAGMENT("mediump").
#define AKGR_GLSL_FRAGMENT(precision) \
    AKGR_GLSL_PRECISION_MACROS        \
    "#ifdef VX_GLAPI_ES\n"            \
    "precision " precision " float;\n" \
    "#endif\n"
