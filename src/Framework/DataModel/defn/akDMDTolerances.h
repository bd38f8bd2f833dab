// akDMD::Tolerances, a document's modelling tolerances.
#pragma once

namespace akDMD {

/// Positional (G0, a distance) and tangential (G1, an angle in radians);
/// both -1 until set. Attributes that compute oriented boxes receive them.
class Tolerances {
public:
    double g0Tol() const { return mG0; }
    double g1Tol() const { return mG1; }
    void setG0Tol(double tolerance) { mG0 = tolerance; }
    void setG1Tol(double tolerance) { mG1 = tolerance; }

private:
    double mG0 = -1.0;
    double mG1 = -1.0;
};

}  // namespace akDMD
