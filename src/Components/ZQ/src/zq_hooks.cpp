/*
 * Holds the replaceable function pointers for memory, locking, errors, scratch blocks and I/O,
 * along with the malloc-based defaults. All but the three I/O pointers have their default from
 * static initialisation, so they can be called before zq_init. The array helpers at the end go
 * through the memory hooks instead of malloc, so a replaced allocator also serves them.
 */
#include "Components/ZQ/src/zq_hooks.h"

#include <climits>
#include <cstdlib>

void (*zq_error)(int, int, int, int, int*) = zq_error_default;
void (*zq_lock)() = zq_no_locking;
void (*zq_unlock)() = zq_no_locking;
void* (*zq_al_mem)(int) = zq_al_mem_default;
void (*zq_dal_mem)(void**, int) = zq_dal_mem_default;
void* (*zq_alloca)(zq_alloca_link**, int) = zq_alloca_malloc;
void (*zq_alloca_end)(zq_alloca_link**) = zq_alloca_malloc_free;

zq_prstr_fn zq_prstr;
zq_fread_fn zq_fread;
zq_fwrite_fn zq_fwrite;

zq_prstr_fn zq_init_prstr(zq_prstr_fn fn)
{
    zq_prstr_fn old = zq_prstr;
    // Passing NULL therefore queries the current hook without changing it.
    if (fn)
        zq_prstr = fn;
    return old;
}

zq_fread_fn zq_init_fread(zq_fread_fn fn)
{
    zq_fread_fn old = zq_fread;
    if (fn)
        zq_fread = fn;
    return old;
}

zq_fwrite_fn zq_init_fwrite(zq_fwrite_fn fn)
{
    zq_fwrite_fn old = zq_fwrite;
    if (fn)
        zq_fwrite = fn;
    return old;
}

void zq_error_default(int routine, int, int, int, int* err)
{
    // Routine number 0 is stored as 1, because a 0 in *err would read as no error.
    if (err)
        *err = routine != 0 ? routine : 1;
}

void zq_no_locking() {}

void* zq_al_mem_default(int size)
{
    if (size < 0)
        return NULL;
    return malloc((size_t)size);
}

void zq_dal_mem_default(void** var, int)
{
    if (!var || !*var)
        return;
    free(*var);
    *var = NULL;
}

void* zq_alloca_malloc(zq_alloca_link** head, int size)
{
    if (!head || size < 0)
        return NULL;
    zq_alloca_link* link = (zq_alloca_link*)malloc(sizeof(zq_alloca_link));
    if (!link)
        return NULL;
    void* block = malloc((size_t)size);
    if (!block) {
        // The link joins the chain only once its block exists, so a failure leaves *head as it
        // was.
        free(link);
        return NULL;
    }
    link->next = *head;
    link->block = block;
    *head = link;
    return block;
}

void zq_alloca_malloc_free(zq_alloca_link** head)
{
    if (!head)
        return;
    while (*head) {
        zq_alloca_link* link = *head;
        *head = link->next;
        free(link->block);
        free(link);
    }
}

double* zq_al_dbl(int n)
{
    // With 8-byte doubles the limit is 268435455; one more would overflow the int byte count.
    if (n <= 0 || n > INT_MAX / (int)sizeof(double))
        return NULL;
    return (double*)zq_al_mem(n * (int)sizeof(double));
}

void zq_dal_dbl(double** var, int n)
{
    // n should be the count given to zq_al_dbl, so that the hook sees the same size again. An n
    // outside the valid range is passed on as size 0.
    int size = n > 0 && n <= INT_MAX / (int)sizeof(double) ? n * (int)sizeof(double) : 0;
    zq_dal(var, size);
}
