// akUI::FileDialog, the engine's half of the platform's file picker.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Components/Base/String/vxStringIString.h"

namespace vxOS {
class Filename;
}

namespace akUI {

/// Made by the platform factory for one request: the engine says whether a
/// file is to be opened or saved and which kinds are offered; the platform
/// asks the user. Main thread only.
class FileDialog : public vx::ReferenceCount {
public:
    /// One kind of file offered, such as "Project files" with "kpf".
    struct Filter {
        vxString::IString description;
        vx::vector<vxString::IString> extensions;  // without dots
    };

    FileDialog() = default;
    ~FileDialog() override;

    void setSaveMode(bool save) { mSaveMode = save; }
    bool saveMode() const { return mSaveMode; }
    /// Offers this kind alone, in place of any set before.
    void setFilter(const Filter& filter);
    const vx::vector<Filter>& filters() const { return mFilters; }

    /// Asks the user; true with the picked file in `file`.
    bool select(vxOS::Filename& file) { return onSelect(file); }

protected:
    /// Shows the platform's dialog; true when the user picked a file, which
    /// it puts into `file`.
    virtual bool onSelect(vxOS::Filename& file) = 0;

private:
    vx::vector<Filter> mFilters;
    bool mSaveMode = false;
};

}  // namespace akUI
