// Changes of a spline's parametrisation that keep its shape.
#pragma once

#include "Components/ZQ/src/zq_records.h"

// Maps the domain linearly onto [a, b]. The spline; NULL for NULL.
zq_spline* zq_bs_chv_ln(zq_spline* spline, double a, double b);
// Fractional-linear change of parameter with factor s; the spline becomes
// rational. 1 when the weights were adjusted, 0 when left unchanged.
int zq_bs_chv_fln(zq_spline* spline, double s);
// Gives the spline first weight wa and last weight wb, same shape. 1 done
// (or nothing to do), 0 failure.
int zq_bs_wtab(zq_spline* spline, double wa, double wb);
