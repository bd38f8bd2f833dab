// Scratch of one ordered closest-point search: the keys, their sorted
// index and the pieces, on the stack up to N pieces, else from the kernel's
// memory hook.
#pragma once

#include "Components/ZQ/src/zq_hooks.h"

template <typename T, int N>
struct zq_cls_order {
    double* key = key_buf;
    int* index = index_buf;
    T* item = item_buf;

    bool init(int n)
    {
        if (n <= N)
            return true;
        heap_size_ = n * (int)(sizeof(double) + sizeof(int) + sizeof(T));
        heap_ = zq_al_mem(heap_size_);
        if (!heap_)
            return false;
        key = (double*)heap_;
        item = (T*)(key + n);
        index = (int*)(item + n);
        return true;
    }
    ~zq_cls_order() { zq_dal_mem(&heap_, heap_size_); }

private:
    double key_buf[N];
    int index_buf[N];
    T item_buf[N];
    void* heap_ = nullptr;
    int heap_size_ = 0;
};
