/*
 * Holds the dialog's out-of-line destructor and the setter that leaves one filter.
 */
#include "Framework/UI/akUIFileDialog.h"

namespace akUI {

FileDialog::~FileDialog() = default;

void FileDialog::setFilter(const Filter& filter)
{
    mFilters.clear();
    mFilters.push_back(filter);
}

}  // namespace akUI
