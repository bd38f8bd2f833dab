// The kernel's hooks: memory, locking, error reports, scratch memory,
// printing and binary streams. Public function-pointer variables with
// defaults; the embedding program may assign them before zq_init.
#pragma once

#include <cstdio>

// Error report: routine number, code, the fixed value 904, level, and the
// caller's error variable. The reporting routine returns normally afterwards.
extern void (*zq_error)(int routine, int code, int fixed, int level, int* err);
// Pools are used only while zq_lock is set; zq_unlock must then be set too.
extern void (*zq_lock)();
extern void (*zq_unlock)();
extern void* (*zq_al_mem)(int size);
// Frees *var and clears it; NULL var or *var does nothing.
extern void (*zq_dal_mem)(void** var, int size);

// Scratch chain: one per call of a routine, released once before it returns.
struct zq_alloca_link {
    zq_alloca_link* next;
    void* block;
};
extern void* (*zq_alloca)(zq_alloca_link** head, int size);
extern void (*zq_alloca_end)(zq_alloca_link** head);

// I/O hooks: NULL until zq_init installs printf, fread and fwrite routines.
typedef int (*zq_prstr_fn)(const char* text);
typedef int (*zq_fread_fn)(void* buffer, int size, int count, FILE* file);
typedef int (*zq_fwrite_fn)(const void* buffer, int size, int count, FILE* file);
extern zq_prstr_fn zq_prstr;
extern zq_fread_fn zq_fread;
extern zq_fwrite_fn zq_fwrite;

// Each returns the previous hook and installs fn unless fn is NULL.
zq_prstr_fn zq_init_prstr(zq_prstr_fn fn);
zq_fread_fn zq_init_fread(zq_fread_fn fn);
zq_fwrite_fn zq_init_fwrite(zq_fwrite_fn fn);

// Defaults.
void zq_error_default(int routine, int code, int fixed, int level, int* err);
void zq_no_locking();
void* zq_al_mem_default(int size);
void zq_dal_mem_default(void** var, int size);
void* zq_alloca_malloc(zq_alloca_link** head, int size);
void zq_alloca_malloc_free(zq_alloca_link** head);

// n doubles; NULL for n = 0 without calling the memory hook, and NULL when
// 8n does not fit the hook's size.
double* zq_al_dbl(int n);
void zq_dal_dbl(double** var, int n);

// Frees a typed pointer variable through zq_dal_mem and clears it.
template <class T>
inline void zq_dal(T** var, int size)
{
    if (!var)
        return;
    void* p = (void*)*var;
    zq_dal_mem(&p, size);
    *var = (T*)p;
}
