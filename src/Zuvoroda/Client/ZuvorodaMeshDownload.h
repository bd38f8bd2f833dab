// ZuvorodaMeshFromURL, a print-service mesh loading from an address.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Zuvoroda/Mesh/ZuvorodaMesh.h"

#include <QString>

/// Not ready until its download ends; then decoded off the main thread, and
/// `delegate` (not owned, may be null) is told ready or the error, on the
/// main thread.
vx::Reference<ZuvorodaMesh> ZuvorodaMeshFromURL(const QString& address, ZuvorodaMeshDelegate* delegate);
