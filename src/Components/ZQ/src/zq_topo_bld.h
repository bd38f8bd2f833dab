// Builders that link a new shell, face or boundary into its ring and around
// its members, and deep copies of boundary rings, faces and shells that keep
// the twin pairing of their trim edges by position (face, boundary, trim
// edge in ring order).
//
// A builder links the new record between prev and next; when only one is
// given the other is taken from it, with neither the record is a ring of its
// own. It sets no entry pointer of the owner and leaves the box NULL.
#pragma once

#include "Components/ZQ/src/zq_records.h"

// A shell owned by part holding the face ring from face; every face of the
// ring gets the shell as owner.
zq_shell* zq_bld_sh(zq_shell* next, zq_shell* prev, zq_part* part, int outer, zq_face* face);
// A face owned by shell on srf holding the boundary ring from ob; every
// boundary of the ring gets the face as owner.
zq_face* zq_bld_face(zq_face* next, zq_face* prev, zq_shell* shell, zq_surface* srf, int flipnorm, int ftype,
                     zq_boundary* ob);
// A boundary owned by face holding the trim-edge ring from te; every trim
// edge of the ring gets the boundary as owner.
zq_boundary* zq_bld_bnd(zq_boundary* next, zq_boundary* prev, zq_face* face, int btype, zq_tedge* te);

// A copy of the boundary ring from first for face, without twins. Each new
// trim edge owns a copy of its own 3-D edge; with self_contained set, one
// without gets a copy of its twin's when that twin lies outside the face.
// NULL for NULL or on failure (nothing is left behind).
zq_boundary* zq_bndl_copy(zq_boundary* first, zq_face* face, int self_contained);
// A copy of the face as a ring of its own without owner; twins inside the
// face are paired again in the copy.
zq_face* zq_face_copy(zq_face* face, int self_contained);
// A copy of the shell and its faces with every twin pair relinked; only own
// 3-D edges are copied.
zq_shell* zq_sh_copy(zq_shell* shell);
