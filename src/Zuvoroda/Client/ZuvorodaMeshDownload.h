// ZuvorodaMeshFromURL, a print-service mesh loading from an address.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Zuvoroda/Mesh/ZuvorodaMesh.h"

#include <QString>

#include <functional>

/// Runs `decode` on a thread of the application's pool, then `done` on the
/// main thread.
void ZuvorodaDecodeOffMainThread(std::function<void()> decode, std::function<void()> done);

/// Not ready until its download ends; then decoded off the main thread, and
/// `delegate` (not owned, may be null) is told ready or the error, on the
/// main thread.
vx::Reference<ZuvorodaMesh> ZuvorodaMeshFromURL(const QString& address, ZuvorodaMeshDelegate* delegate);
