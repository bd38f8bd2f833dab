// Kernel start-up: the binomial table, the global tolerances and the class
// registry. zq_init is the one entry that code outside the kernel calls.
#pragma once

// Starts the kernel once; later calls change nothing. Always 0.
int zq_init();

// Set by zq_init and constant afterwards.
extern double ZQ_tol_mach;      // 2^-52
extern double ZQ_tol_mach2;     // 2^-104
extern double ZQ_tol_mach10;    // 10 * 2^-52
extern double ZQ_tol_machsqrt;  // 2^-26
extern double ZQ_tol_dist;      // points closer than this are the same
extern double ZQ_tol_dist2;
extern double ZQ_tol_dist10;
extern double ZQ_tol_knot;  // knots closer than this are equal
extern double ZQ_tol_knot2;
extern double ZQ_tol_ortho;  // |cos| below it: perpendicular (0.5 degree)
extern double ZQ_tol_ortho2;
extern double ZQ_tol_parall;  // |cos| above it: parallel (0.5 degree)

enum { ZQ_BINOM_ROWS = 66 };
// ZQ_binom[n][k] = C(n, k) for 0 <= k <= n <= 65.
extern double* ZQ_binom[ZQ_BINOM_ROWS];

// C(n, k); 0 when k < 0 or k > n. Memoised for odd n below 53.
double zq_binom(int n, int k);
// Fills the memo of zq_binom.
void zq_binom_init();

// Appends a pool release routine to the workspace log; 0, or -1 when no
// node could be allocated.
int zq_ws_log(int (*routine)());

// Default print routine: the text on standard output.
int prstr(const char* text);
