// DashboardAsset, the common record of one project-browser item.
#pragma once

/// The kind of an item, fixed by the record that derives from it.
class DashboardAsset {
public:
    enum Type { Local = 0, Cloud = 1 };

    Type assetType() const { return mAssetType; }

protected:
    explicit DashboardAsset(Type type) : mAssetType(type) {}

private:
    Type mAssetType;
};
