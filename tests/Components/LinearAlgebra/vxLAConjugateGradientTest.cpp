/*
 * Runs the conjugate gradient solver on small diagonal systems worked out by hand, on grid
 * Laplacians and against scipy. A test fills cg.A(), builds a preconditioner from it if one is
 * wanted, calls initialize with the right-hand side and the guess, and then steps with iterate,
 * mostly through solve, until the status is done. The matrix has to be complete before the
 * preconditioner is built, and initialize is what starts another run on the same solver.
 */
#include "Components/LinearAlgebra/alg/vxLAConjugateGradient.h"

#include "Components/Base/Linear/vxLinearTolerance.h"
#include "Components/Base/vxBaseTestSupport.h"
#include "vxLATestSystems.h"
#include "vxTestTools.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace vxLA {
namespace {

using Status = ConjugateGradient::Status;

NVector nvectorOf(std::initializer_list<double> values)
{
    NVector v(int(values.size()));
    int i = 0;
    for (double value : values)
        v[i++] = value;
    return v;
}

// Adds to the entries already stored, so the values come out as given only on a matrix whose
// diagonal is still empty.
void setDiagonal(ConjugateGradient& cg, std::initializer_list<double> diagonal)
{
    int i = 0;
    for (double d : diagonal) {
        cg.A().addToElement(i, i, d);
        ++i;
    }
}

// The last status and the number of iterate calls made, counting the one that returned it.
struct Outcome {
    Status status;
    int calls;
};

// Steps until the solver is done, and one call more than its bound at most.
Outcome solve(ConjugateGradient& cg, double tolerance, double smallLimit = vxLinear::epsilonTol)
{
    // An n-step method may need one more call to report how it ended, hence n + 1; without
    // unknowns that is a single call. A solver still unfinished there returns a status that is not
    // done, so the caller's check fails rather than the loop running on.
    const int bound = cg.x().size() + 1;
    for (int calls = 1;; ++calls) {
        const Status status = cg.iterate(tolerance, smallLimit);
        if (status.isDone() || calls == bound)
            return {status, calls};
    }
}

// With M = diag(2, 4) the first direction is z = (1, 1), r·z and p·Ap are both 6, and the step of
// 1 lands on (1, 1) with a residual of exactly zero. That is why the second call reports
// convergence even for tolerance 0.
TEST(vxLAConjugateGradient, WorkedExample)
{
    for (double tolerance : {1e-8, 0.0}) {
        SCOPED_TRACE(tolerance);
        ConjugateGradient cg(2);
        setDiagonal(cg, {2.0, 4.0});
        cg.initDiagonalPreconditioner();
        cg.initialize(nvectorOf({2.0, 4.0}), NVector(2));
        EXPECT_EQ(cg.iterate(tolerance, 1e-12).code(), Status::kNeedMoreIterations);
        EXPECT_EQ(cg.x()[0], 1.0);
        EXPECT_EQ(cg.x()[1], 1.0);
        EXPECT_EQ(cg.iterate(tolerance, 1e-12).code(), Status::kConvergence);
    }
}

TEST(vxLAConjugateGradient, EdgeCases)
{
    // One system with the status it must end with and the x it must leave, also when the run stops
    // short of a solution.
    struct Case {
        const char* name;
        int n;
        std::function<void(ConjugateGradient&)> fill;
        NVector b, x0;
        double tolerance;
        int code;
        std::vector<double> x;
    };
    const auto diagonal24 = [](ConjugateGradient& cg) { setDiagonal(cg, {2.0, 4.0}); };
    const Case cases[] = {
        {"no unknowns", 0, [](ConjugateGradient&) {}, NVector(), NVector(), 1e-8, Status::kExceedVectorLength, {}},
        {"zero system", 2, diagonal24, NVector(2), NVector(2), 1e-8, Status::kConvergence, {0, 0}},
        {"exact guess", 2, diagonal24, nvectorOf({2, 8}), nvectorOf({1, 2}), 0.0, Status::kConvergence, {1, 2}},
        // A negative p·Ap on the first step is no failure: diag(-1, 4) is
        // solved in one step along (1, 0).
        {"negative first step",
         2,
         [](ConjugateGradient& cg) {
             // r·r = 1 and p·Ap = -1 give a step of -1, so x = (-1, 0) and the residual is exactly
             // zero.
             setDiagonal(cg, {-1.0, 4.0});
         },
         nvectorOf({1, 0}),
         NVector(2),
         1e-8,
         Status::kConvergence,
         {-1, 0}},
        // diag(4, -1): p·Ap is 15 on the first step and -240/81 on the second.
        {"indefinite",
         2,
         [](ConjugateGradient& cg) {
             // The first step is 5/15 = 1/3, giving x = (2/3, 1/3) and r = (-2/3, 4/3). Then beta
             // = (20/9)/5 = 4/9 and p = (2/9, 16/9), whose p·Ap is negative. The run ends before
             // that step is taken, so x keeps the first one.
             setDiagonal(cg, {4.0, -1.0});
         },
         nvectorOf({2, 1}),
         NVector(2),
         1e-8,
         Status::kNegativeCurvature,
         {2.0 / 3, 1.0 / 3}},
        {"singular",
         1,
         [](ConjugateGradient& cg) { setDiagonal(cg, {0.0}); },
         nvectorOf({1}),
         NVector(1),
         1e-8,
         Status::kDivisionBySmallAlphaDenom,
         {0}},
        // r·r = 1e-14 is below the limit while p·Ap = 1e-8 is not; x has
        // already taken the step.
        {"tiny residual",
         1,
         [](ConjugateGradient& cg) { setDiagonal(cg, {1e6}); },
         nvectorOf({1e-7}),
         NVector(1),
         0.0,
         Status::kDivisionBySmallBetaDenom,
         {1e-13}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConjugateGradient cg(c.n);
        c.fill(cg);
        // No preconditioner is built in these cases, so rho is plainly r·r, as the numbers in the
        // table assume.
        cg.initialize(c.b, c.x0);
        const Outcome run = solve(cg, c.tolerance);
        EXPECT_EQ(run.status.code(), c.code) << run.status.codeMsg().asChar();
        ASSERT_EQ(cg.x().size(), int(c.x.size()));
        for (int i = 0; i < cg.x().size(); ++i)
            EXPECT_DOUBLE_EQ(cg.x()[i], c.x[i]) << i;
    }
}

// Zero alone means carry on. Positive codes are done without having failed, negative ones are done
// and failed, and this holds for codes without a name too.
TEST(vxLAConjugateGradient, StatusNames)
{
    const std::pair<int, const char*> cases[] = {
        {0, "kNeedMoreIterations"},
        {1, "kConvergence"},
        {2, "kExceedVectorLength"},
        {3, "kDivisionBySmallAlphaDenom"},
        {4, "kDivisionBySmallBetaDenom"},
        {-1, "kNegativeCurvature"},
        {-2, "kNotFinite"},
        {5, "~Unknown~"},
        {-3, "~Unknown~"},
    };
    for (const auto& [code, name] : cases) {
        const Status status(code);
        EXPECT_STREQ(status.codeMsg().asChar(), name);
        EXPECT_EQ(status.isDone(), code != 0) << name;
        EXPECT_EQ(status.failed(), code < 0) << name;
    }
}

enum class Kind { none, diagonal, ssor };

// Call it after the matrix is filled, since the preconditioners are built from its current
// entries. Kind::none leaves the solver as it is.
void precondition(ConjugateGradient& cg, Kind kind)
{
    if (kind == Kind::diagonal)
        cg.initDiagonalPreconditioner();
    else if (kind == Kind::ssor)
        cg.initSSORPreconditioner(1.0);
}

// The limit on rho is absolute: at 1e-12 it would end these runs near
// |r| = 1e-6, short of the accuracy checked.
constexpr double kTinyLimit = 1e-40;

NVector gridRightHandSide(int n)
{
    NVector b(n);
    for (int i = 0; i < n; ++i)
        b[i] = std::sin(0.3 * i) + 0.25;
    return b;
}

// A NaN or infinity anywhere ends the run as a failure at once: compared
// with NaN every test is false, so it would otherwise run to the step limit
// and leave NaN in x, and an infinite rho would pass as convergence.
TEST(vxLAConjugateGradient, NonFiniteValuesFail)
{
    // b1 replaces b[1] alone, while x0 fills the whole guess. spoil changes the grid matrix in
    // place.
    struct Case {
        const char* name;
        Kind kind;
        double b1;
        std::function<void(SparseMatrix&)> spoil;
        double x0;
    };
    const auto keep = [](SparseMatrix&) {};
    // The diagonal cases fail through division by zero: a residual of 1 over a missing diagonal
    // gives infinity, and with b1 = 0 the residual at the zeroed row is 0, where 0/0 gives NaN.
    const Case cases[] = {
        {"NaN in b", Kind::none, NAN, keep, 0.0},
        {"infinity in b", Kind::ssor, INFINITY, keep, 0.0},
        {"NaN in x0", Kind::diagonal, 1.0, keep, NAN},
        {"NaN in A", Kind::none, 1.0, [](SparseMatrix& A) { A.addToElement(3, 4, NAN); }, 0.0},
        {"infinity in A", Kind::diagonal, 1.0, [](SparseMatrix& A) { A.addToElement(5, 5, INFINITY); }, 0.0},
        {"missing diagonal", Kind::diagonal, 1.0, [](SparseMatrix& A) { A.setToZero(A.size()); }, 0.0},
        {"zero diagonal, zero residual", Kind::diagonal, 0.0,
         [](SparseMatrix& A) { A.addToElement(1, 1, -A.getElement(1, 1)); }, 0.0},
        {"zero diagonal under SSOR", Kind::ssor, 1.0,
         [](SparseMatrix& A) { A.addToElement(0, 0, -A.getElement(0, 0)); }, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int side = 4, n = side * side;
        ConjugateGradient cg(n);
        test::gridLaplacian(cg.A(), side, 0.5);
        // Spoiled before the preconditioner is built, so that it sees the bad diagonal.
        c.spoil(cg.A());
        precondition(cg, c.kind);
        NVector b(n), x0(n);
        for (int i = 0; i < n; ++i) {
            b[i] = 1.0;
            x0[i] = c.x0;
        }
        b[1] = c.b1;
        cg.initialize(b, x0);
        const Outcome run = solve(cg, 1e-8);
        EXPECT_EQ(run.status.code(), Status::kNotFinite) << run.status.codeMsg().asChar();
        EXPECT_TRUE(run.status.failed());
    }
}

TEST(vxLAConjugateGradient, SolvesWithEveryPreconditionerWithinItsBound)
{
    const int side = 12, n = side * side;
    const NVector b = gridRightHandSide(n);
    for (Kind kind : {Kind::none, Kind::diagonal, Kind::ssor}) {
        SCOPED_TRACE(int(kind));
        ConjugateGradient cg(n);
        test::gridLaplacian(cg.A(), side, 0.3);
        precondition(cg, kind);
        cg.initialize(b, NVector(n));
        const Outcome run = solve(cg, 1e-10, kTinyLimit);
        EXPECT_EQ(run.status.code(), Status::kConvergence) << run.status.codeMsg().asChar();
        // The residual is computed afresh from b and x, so the check does not depend on the one
        // the solver carries along. Its bound of 1e-8 leaves room above the 1e-10 asked of the
        // solver.
        NVector r(n);
        cg.A().getVectorMinusMatrixTimesVector(b, cg.x(), r);
        EXPECT_LT(std::sqrt(r.dot(r)), 1e-8 * std::sqrt(b.dot(b)));

        // Tolerance 0 still ends, by the bound at the latest.
        cg.initialize(b, NVector(n));
        EXPECT_TRUE(solve(cg, 0.0).status.isDone());
    }
}

// On a diagonal matrix SSOR with omega 1 reduces to M = D, so the first system is solved in one
// step.
TEST(vxLAConjugateGradient, StartsAgainWithANewSystem)
{
    ConjugateGradient cg(2);
    setDiagonal(cg, {2.0, 4.0});
    cg.initSSORPreconditioner(1.0);
    cg.initialize(nvectorOf({2.0, 4.0}), NVector(2));
    EXPECT_EQ(solve(cg, 1e-12).status.code(), Status::kConvergence);

    // Both off-diagonal entries are added to keep the matrix symmetric, as the method requires. [2
    // 1; 1 4] times (1, 1) is (3, 5), the new right-hand side.
    cg.A().addToElement(0, 1, 1.0);
    cg.A().addToElement(1, 0, 1.0);
    // Replaces the SSOR preconditioner, which was built from the old matrix.
    cg.initDiagonalPreconditioner();
    cg.initialize(nvectorOf({3.0, 5.0}), nvectorOf({9.0, 9.0}));
    // Converged after n = 2 steps, which the bound reports first.
    EXPECT_EQ(solve(cg, 1e-12).status.code(), Status::kExceedVectorLength);
    EXPECT_NEAR(cg.x()[0], 1.0, 1e-12);
    EXPECT_NEAR(cg.x()[1], 1.0, 1e-12);
}

// Debian's own interpreter, which sees Debian's scipy.
const char* const kPython = "/usr/bin/python3";

// Reads "n m", then m lines of row, column and value, then n lines of b. It prints the solver's
// info, 0 for convergence, and then x one value per line; repr writes digits that read back as the
// same double.
const char* const kScipyCG = R"(import sys
import numpy as np
import scipy.sparse as sp
import scipy.sparse.linalg as la
with open(sys.argv[1]) as f:
    n, m = map(int, f.readline().split())
    t = np.array([f.readline().split() for _ in range(m)], dtype=float).reshape(m, 3)
    b = np.array([float(f.readline()) for _ in range(n)])
A = sp.csr_matrix((t[:, 2], (t[:, 0].astype(int), t[:, 1].astype(int))), shape=(n, n))
x, info = la.cg(A, b, tol=1e-13, atol=0.0, maxiter=20 * n)
print(info)
for v in x:
    print(repr(float(v)))
)";

// The solution of scipy.sparse.linalg.cg for the system, after its status.
std::vector<double> scipySolution(const SparseMatrix& A, const NVector& b)
{
    std::ostringstream system;
    // 17 significant digits carry a double through text unchanged, so scipy solves the very same
    // system.
    system.precision(17);
    int entries = 0;
    for (int i = 0; i < A.size(); ++i)
        entries += A.row(i).size();
    system << A.size() << ' ' << entries << '\n';
    for (int i = 0; i < A.size(); ++i)
        for (const SparseElement& e : A.row(i))
            system << i << ' ' << e.mColumn << ' ' << e.mValue << '\n';
    for (int i = 0; i < b.size(); ++i)
        system << b[i] << '\n';

    vxTest::ScratchFolder folder;
    folder.writeText("system.txt", system.str());
    folder.writeText("cg.py", kScipyCG);
    // Error output is merged in so that a failing run shows its cause in the messages below.
    const std::string command =
        std::string(kPython) + " '" + folder.at("cg.py") + "' '" + folder.at("system.txt") + "' 2>&1";
    const std::string output = vxTest::runCommand(command).second;
    std::istringstream in(output);
    std::vector<double> values;
    // Stops at the first token that is not a number. A traceback or warning ahead of the results
    // therefore leaves too few values, which the count check reports.
    for (double v; in >> v;)
        values.push_back(v);
    EXPECT_EQ(int(values.size()), A.size() + 1) << output;
    EXPECT_TRUE(!values.empty() && values[0] == 0.0) << "scipy did not converge: " << output;
    // Drops the leading status. The empty case is split off because begin() + 1 would pass the
    // end; the checks above do not stop the function, so the caller must test the length.
    return values.empty() ? values : std::vector<double>(values.begin() + 1, values.end());
}

TEST(vxLAConjugateGradient, MatchesScipy)
{
    VX_REQUIRE_TOOL(kPython);
    const int side = 16, n = side * side;
    const NVector b = gridRightHandSide(n);
    // This start is not the zero vector scipy uses by default, so the two runs reach the common
    // solution along different paths.
    NVector x0(n);
    for (int i = 0; i < n; ++i)
        x0[i] = 0.5 * std::cos(0.1 * i);
    SparseMatrix system;
    test::gridLaplacian(system, side, 0.3);
    const std::vector<double> expected = scipySolution(system, b);
    ASSERT_EQ(int(expected.size()), n);

    for (Kind kind : {Kind::none, Kind::diagonal, Kind::ssor}) {
        SCOPED_TRACE(int(kind));
        ConjugateGradient cg(n);
        test::gridLaplacian(cg.A(), side, 0.3);
        precondition(cg, kind);
        cg.initialize(b, x0);
        EXPECT_EQ(solve(cg, 1e-12, kTinyLimit).status.code(), Status::kConvergence);
        for (int i = 0; i < n; ++i)
            ASSERT_NEAR(cg.x()[i], expected[i], 1e-8) << "unknown " << i;
    }
}

}  // namespace
}  // namespace vxLA
